#pragma once
// MFnAttribute: the properties shared by every kind of attribute. Attributes made by the function sets
// below are added to a node type by MPxNode::addAttribute (in a node initializer) or to one node by
// MFnDependencyNode::addAttribute.

#include <maya/MFnBase.h>
#include <maya/MFnData.h>
#include <maya/MString.h>

class MFnAttribute : public MFnBase {
 public:
  enum DisconnectBehavior { kDelete, kReset, kNothing };

  MFnAttribute() = default;
  explicit MFnAttribute(const MObject& attribute, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kAttribute; }

  MString name(MStatus* status = nullptr) const;
  MString shortName(MStatus* status = nullptr) const;
  MObject parent(MStatus* status = nullptr) const;

  bool isReadable(MStatus* status = nullptr) const;
  bool isWritable(MStatus* status = nullptr) const;
  bool isConnectable(MStatus* status = nullptr) const;
  bool isStorable(MStatus* status = nullptr) const;
  bool isCached(MStatus* status = nullptr) const;
  bool isArray(MStatus* status = nullptr) const;
  bool indexMatters(MStatus* status = nullptr) const;
  bool isKeyable(MStatus* status = nullptr) const;
  bool isHidden(MStatus* status = nullptr) const;
  bool isUsedAsColor(MStatus* status = nullptr) const;
  bool isDynamic(MStatus* status = nullptr) const;
  bool usesArrayDataBuilder(MStatus* status = nullptr) const;
  bool isAffectsAppearance(MStatus* status = nullptr) const;
  DisconnectBehavior disconnectBehavior(MStatus* status = nullptr) const;

  MStatus setReadable(bool state);
  MStatus setWritable(bool state);
  MStatus setConnectable(bool state);
  MStatus setStorable(bool state);
  MStatus setCached(bool state);
  MStatus setArray(bool state);
  MStatus setIndexMatters(bool state);
  MStatus setKeyable(bool state);
  MStatus setChannelBox(bool state);
  MStatus setHidden(bool state);
  MStatus setUsedAsColor(bool state);
  MStatus setUsesArrayDataBuilder(bool state);
  MStatus setAffectsAppearance(bool state);
  MStatus setDisconnectBehavior(DisconnectBehavior behavior);
  MStatus setNiceNameOverride(const MString& name);

  // Whether a plug of this attribute may take a connection from (or data of) the given kind.
  bool accepts(MFnData::Type dataType, MStatus* status = nullptr) const;

 protected:
  // Makes the attribute object that the derived sets' create() functions fill in.
  MStatus attachNew(const MObject& attribute);
};
