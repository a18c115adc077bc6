#pragma once
// MDataBlock: a node's values, as a compute sees them. inputValue evaluates the input (pulling its
// connection); outputValue gives the stored output to write.

#include <maya/MArrayDataHandle.h>
#include <maya/MDataHandle.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

class MDataBlock {
 public:
  MDataBlock() = default;

  MDataHandle inputValue(const MObject& attribute, MStatus* status = nullptr);
  MDataHandle inputValue(const MPlug& plug, MStatus* status = nullptr);
  MDataHandle outputValue(const MObject& attribute, MStatus* status = nullptr);
  MDataHandle outputValue(const MPlug& plug, MStatus* status = nullptr);
  MArrayDataHandle inputArrayValue(const MObject& attribute, MStatus* status = nullptr);
  MArrayDataHandle inputArrayValue(const MPlug& plug, MStatus* status = nullptr);
  MArrayDataHandle outputArrayValue(const MObject& attribute, MStatus* status = nullptr);
  MArrayDataHandle outputArrayValue(const MPlug& plug, MStatus* status = nullptr);
  MStatus setClean(const MPlug& plug);
  MStatus setClean(const MObject& attribute);
  bool isClean(const MObject& attribute, MStatus* status = nullptr);
  bool isClean(const MPlug& plug, MStatus* status = nullptr);
  MStatus setContext(const class MDGContext& context);

  // Not host API.
  explicit MDataBlock(loom::dg::Node* node) : node_(node) {}

 private:
  loom::dg::Node* node_ = nullptr;
};
