#pragma once
// MFnDependencyNode: the function set for any node: its name, type, attributes and plugs.

#include <maya/MFnBase.h>
#include <maya/MObjectArray.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class MPlugArray;
class MPxNode;

class MFnDependencyNode : public MFnBase {
 public:
  enum MAttrClass { kLocalDynamicAttr = 1, kNormalAttr, kExtensionAttr, kInvalidAttr };

  MFnDependencyNode() = default;
  explicit MFnDependencyNode(const MObject& node, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kDependencyNode; }

  // Creates a dependency node of a registered type (a DAG type fails here: use MFnDagNode::create).
  MObject create(const MTypeId& typeId, MStatus* status = nullptr);
  MObject create(const MTypeId& typeId, const MString& name, MStatus* status = nullptr);
  MObject create(const MString& typeName, MStatus* status = nullptr);
  MObject create(const MString& typeName, const MString& name, MStatus* status = nullptr);

  MTypeId typeId(MStatus* status = nullptr) const;
  MString typeName(MStatus* status = nullptr) const;
  MString name(MStatus* status = nullptr) const;
  MString absoluteName(MStatus* status = nullptr) const { return name(status); }
  // Renames the node; a taken name gets the next free number. Returns the name given.
  MString setName(const MString& name, bool createNamespace = false, MStatus* status = nullptr);

  // Plugs by attribute long or short name ("translateX" or "tx"), or by attribute object.
  MPlug findPlug(const MString& attributeName, bool wantNetworkedPlug, MStatus* status = nullptr) const;
  MPlug findPlug(const MString& attributeName, MStatus* status = nullptr) const;
  MPlug findPlug(const MObject& attribute, bool wantNetworkedPlug, MStatus* status = nullptr) const;
  MPlug findPlug(const MObject& attribute, MStatus* status = nullptr) const;

  unsigned int attributeCount(MStatus* status = nullptr) const;
  MObject attribute(unsigned int index, MStatus* status = nullptr) const;
  MObject attribute(const MString& attributeName, MStatus* status = nullptr) const;
  bool hasAttribute(const MString& attributeName, MStatus* status = nullptr) const;
  MStatus getAffectedAttributes(const MObject& attribute, MObjectArray& affected) const;
  MStatus getAffectingAttributes(const MObject& attribute, MObjectArray& affecting) const;
  // Adds a dynamic attribute to this node only. Fails when a name is taken.
  MStatus addAttribute(const MObject& attribute, MAttrClass attrClass = kLocalDynamicAttr);
  // Removes a dynamic attribute; its connections are broken first.
  MStatus removeAttribute(const MObject& attribute, MAttrClass attrClass = kLocalDynamicAttr);
  MStatus getConnections(MPlugArray& plugs) const;

  MPxNode* userNode(MStatus* status = nullptr) const;
  bool isLocked(MStatus* status = nullptr) const;
  MStatus setLocked(bool locked);
  bool isDefaultNode(MStatus* status = nullptr) const;
  bool isFromReferencedFile(MStatus* status = nullptr) const { return status ? (*status = MS::kSuccess, false) : false; }
  // A do-not-write node is left out when the scene is saved.
  MStatus setDoNotWrite(bool state);
  bool canBeWritten(MStatus* status = nullptr) const;

  static MString classification(const MString& nodeTypeName);
};
