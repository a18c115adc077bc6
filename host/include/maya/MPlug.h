#pragma once
// MPlug: one attribute of one node, down to an element of an array or a child of a compound. Reading a
// plug evaluates the graph (pulls its input connection, runs the node's compute when it is dirty); writing
// one stores the value and dirties what depends on it. A null plug, a plug of a deleted node or a plug of
// the wrong kind answers with a failure status and changes nothing.

#include <memory>

#include <maya/MDGContext.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/loom/PlugPath.h>

class MPlugArray;
class MDataHandle;
class MDistance;
class MAngle;

class MPlug {
 public:
  MPlug() = default;
  MPlug(const MObject& node, const MObject& attribute);
  MPlug(const MPlug&) = default;
  MPlug& operator=(const MPlug&) = default;

  bool isNull(MStatus* status = nullptr) const;
  MObject node(MStatus* status = nullptr) const;
  MObject attribute(MStatus* status = nullptr) const;
  // "node.attr[3].child" (partialName: short attribute names, no node unless asked).
  MString name(MStatus* status = nullptr) const;
  MString partialName(bool includeNodeName = false, bool includeNonMandatoryIndices = false,
                      bool includeInstancedIndices = false, bool useAlias = false, bool useFullAttributePath = false,
                      bool useLongNames = false, MStatus* status = nullptr) const;
  MStatus setAttribute(MObject& attribute);

  // Structure.
  bool isArray(MStatus* status = nullptr) const;
  bool isElement(MStatus* status = nullptr) const;
  bool isCompound(MStatus* status = nullptr) const;
  bool isChild(MStatus* status = nullptr) const;
  bool isDynamic(MStatus* status = nullptr) const;
  bool isNetworked(MStatus* status = nullptr) const { return isConnected(status); }
  bool isKeyable(MStatus* status = nullptr) const;
  bool isLocked(MStatus* status = nullptr) const;
  MStatus setLocked(bool locked);
  unsigned int logicalIndex(MStatus* status = nullptr) const;
  unsigned int numElements(MStatus* status = nullptr) const;
  unsigned int evaluateNumElements(MStatus* status = nullptr) const;
  // Used logical indices in ascending order; returns their count.
  unsigned int getExistingArrayAttributeIndices(class MIntArray& indices, MStatus* status = nullptr);
  MPlug elementByLogicalIndex(unsigned int logicalIndex, MStatus* status = nullptr) const;
  MPlug elementByPhysicalIndex(unsigned int physicalIndex, MStatus* status = nullptr) const;
  MPlug operator[](unsigned int physicalIndex) const { return elementByPhysicalIndex(physicalIndex); }
  MPlug array(MStatus* status = nullptr) const;
  MPlug parent(MStatus* status = nullptr) const;
  unsigned int numChildren(MStatus* status = nullptr) const;
  MPlug child(unsigned int index, MStatus* status = nullptr) const;
  MPlug child(const MObject& attribute, MStatus* status = nullptr) const;
  MStatus selectAncestorLogicalIndex(unsigned int index, const MObject& attribute = MObject::kNullObj);

  // Connections. connectedTo lists the source first (a destination has at most one), then the
  // destinations in the order their connections were made.
  bool isConnected(MStatus* status = nullptr) const;
  bool isSource(MStatus* status = nullptr) const;
  bool isDestination(MStatus* status = nullptr) const;
  bool connectedTo(MPlugArray& plugs, bool asDst, bool asSrc, MStatus* status = nullptr) const;
  unsigned int numConnectedElements(MStatus* status = nullptr) const;
  unsigned int numConnectedChildren(MStatus* status = nullptr) const;

  // Values.
  MStatus getValue(bool& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(char& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(short& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(int& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(float& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(double& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MString& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MObject& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MDistance& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus getValue(MAngle& value, MDGContext& ctx = MDGContext::fsNormal) const;
  MStatus setValue(bool value);
  MStatus setValue(char value);
  MStatus setValue(short value);
  MStatus setValue(int value);
  MStatus setValue(float value);
  MStatus setValue(double value);
  MStatus setValue(const MString& value);
  MStatus setValue(const char* value);
  MStatus setValue(MObject& value);
  MStatus setValue(MDistance& value);
  MStatus setValue(MAngle& value);
  MStatus setValue(MDataHandle& handle);

  bool asBool(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  char asChar(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  short asShort(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  int asInt(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  float asFloat(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  double asDouble(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  MString asString(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  MObject asMObject(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  MDistance asMDistance(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  MAngle asMAngle(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;
  MDataHandle asMDataHandle(MDGContext& ctx = MDGContext::fsNormal, MStatus* status = nullptr) const;

  MStatus setBool(bool value) { return setValue(value); }
  MStatus setChar(char value) { return setValue(value); }
  MStatus setShort(short value) { return setValue(value); }
  MStatus setInt(int value) { return setValue(value); }
  MStatus setFloat(float value) { return setValue(value); }
  MStatus setDouble(double value) { return setValue(value); }
  MStatus setString(const MString& value) { return setValue(value); }
  MStatus setMObject(MObject& value) { return setValue(value); }
  MStatus setMDistance(MDistance& value) { return setValue(value); }
  MStatus setMAngle(MAngle& value) { return setValue(value); }
  MStatus setMDataHandle(MDataHandle& handle) { return setValue(handle); }
  // Lets go of a handle from asMDataHandle.
  void destructHandle(MDataHandle& handle) const;

  // Equality: same node and same attribute path (indices included). Against an attribute object: the
  // plug's own attribute is that attribute.
  bool operator==(const MPlug& other) const;
  bool operator!=(const MPlug& other) const { return !(*this == other); }
  bool operator==(const MObject& attribute) const;
  bool operator!=(const MObject& attribute) const { return !(*this == attribute); }

  // Not host API: for the host's own layers.
  MPlug(std::shared_ptr<loom::ObjectImpl> node, const loom::dg::PlugPath& path) : node_(std::move(node)), path_(path) {}
  const std::shared_ptr<loom::ObjectImpl>& loomNode() const { return node_; }
  const loom::dg::PlugPath& loomPath() const { return path_; }

 private:
  std::shared_ptr<loom::ObjectImpl> node_;
  loom::dg::PlugPath path_;
};
