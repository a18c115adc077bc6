/*
 * Each class keeps its attributes as static MObjects filled in by its initialize, and its compute
 * answers only for its output plug, returning kUnknownParameter for any other. registerOnce
 * registers the type the first time it is called, through a function-local static, and asserts
 * that result on every later call. The counters are static, so they hold across scene resets.
 */
#pragma once
// Plug-in-style node types for the tests, registered once per process (types outlive scene resets).

#include <maya/MDataBlock.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MTypeId.h>

#include "dg/node_type.h"

// A locator shaped like a pin display: its output drives a mesh's visibility, and its compute records
// what it read but never writes the output (which therefore keeps its default, 1).
class PinLikeLocator : public MPxLocatorNode {
 public:
  // These are set by initialize; compute compares the requested plug against outPosition.
  static inline MObject ids, inMesh, worldMatrix, outPosition;
  // Nothing here resets these: computes counts calls to compute, and lastIdCount stays -1 until
  // the first compute.
  static inline int computes = 0;
  static inline int lastIdCount = -1;
  // compute returns this value, so a test can make compute report failure.
  static inline MStatus answer = MS::kSuccess;
  // Registration refuses an id that is already taken, so each type here has its own.
  static constexpr unsigned int kId = 0x112F90;

  static void* creator() { return new PinLikeLocator; }
  static MStatus initialize() {
    MFnTypedAttribute typed;
    ids = typed.create("pointArray", "parr", MFnData::kIntArray);
    inMesh = typed.create("mInMesh", "mIm", MFnData::kMesh);
    MFnMatrixAttribute matrix;
    worldMatrix = matrix.create("mInWorldMatrix", "mIwmtx", MFnMatrixAttribute::kDouble);
    MFnNumericAttribute numeric;
    outPosition = numeric.create("mOutPosition", "mOpos", MFnNumericData::kLong, 1);
    // outPosition is not saved with the scene.
    numeric.setStorable(false);
    for (const MObject& a : {inMesh, worldMatrix, outPosition, ids})
      if (!addAttribute(a)) return MS::kFailure;
    // Changing any of the three inputs marks outPosition dirty.
    for (const MObject& a : {ids, inMesh, worldMatrix})
      if (!attributeAffects(a, outPosition)) return MS::kFailure;
    return MS::kSuccess;
  }
  MStatus compute(const MPlug& plug, MDataBlock& block) override {
    if (plug != outPosition) return MS::kUnknownParameter;
    ++computes;
    MObject data = block.inputValue(ids).data();
    // Null id data counts as 0 ids.
    lastIdCount = data.isNull() ? 0 : static_cast<int>(MFnIntArrayData(data).length());
    // These values are read and then thrown away.
    block.inputValue(inMesh);
    block.inputValue(worldMatrix);
    // The plug is marked clean even when answer is a failure.
    block.setClean(plug);
    return answer;
  }

  static void registerOnce() {
    // The lambda runs only on the first call; later calls reuse its result.
    static bool done = [] {
      return static_cast<bool>(loom::dg::registerNodeType("pinLikeLocator", MTypeId(kId), creator, initialize,
                                                          MPxNode::kLocatorNode, nullptr));
    }();
    ASSERT_TRUE(done);
  }
};

// A dependency node that doubles its input, with a generic input accepting int arrays.
class Doubler : public MPxNode {
 public:
  static inline MObject input, output, anyArray, message;
  static inline int computes = 0;
  static constexpr unsigned int kId = 0x112F91;

  static void* creator() { return new Doubler; }
  static MStatus initialize() {
    MFnNumericAttribute numeric;
    input = numeric.create("input", "in", MFnNumericData::kDouble, 0.0);
    output = numeric.create("output", "out", MFnNumericData::kDouble, 0.0);
    // This applies to output, the last attribute numeric created, so input stays writable.
    numeric.setWritable(false);
    MFnGenericAttribute generic;
    anyArray = generic.create("anyArray", "aa");
    // aa accepts only int-array data.
    generic.addAccept(MFnData::kIntArray);
    MFnMessageAttribute msg;
    // "link"/"lk" differs from every node's own "message"/"msg".
    message = msg.create("link", "lk");
    for (const MObject& a : {input, output, anyArray, message})
      if (!addAttribute(a)) return MS::kFailure;
    // The result of attributeAffects is what initialize returns.
    return attributeAffects(input, output);
  }
  MStatus compute(const MPlug& plug, MDataBlock& block) override {
    if (plug != output) return MS::kUnknownParameter;
    ++computes;
    // For example, an input of 4 gives an output of 8.
    block.outputValue(output).set(2.0 * block.inputValue(input).asDouble());
    block.setClean(plug);
    return MS::kSuccess;
  }

  static void registerOnce() {
    static bool done = [] {
      return static_cast<bool>(
          loom::dg::registerNodeType("doubler", MTypeId(kId), creator, initialize, MPxNode::kDependNode, nullptr));
    }();
    ASSERT_TRUE(done);
  }
};

// A dependency node whose output is its input plus one, computed from it; the output may also be set by
// hand (it then keeps that value until its input changes).
class Relay : public MPxNode {
 public:
  static inline MObject input, output;
  static constexpr unsigned int kId = 0x112F93;

  static void* creator() { return new Relay; }
  static MStatus initialize() {
    MFnNumericAttribute numeric;
    input = numeric.create("input", "in", MFnNumericData::kDouble, 0.0);
    output = numeric.create("output", "out", MFnNumericData::kDouble, 0.0);
    // Unlike Doubler, Relay's output stays writable.
    for (const MObject& a : {input, output})
      if (!addAttribute(a)) return MS::kFailure;
    return attributeAffects(input, output);
  }
  MStatus compute(const MPlug& plug, MDataBlock& block) override {
    if (plug != output) return MS::kUnknownParameter;
    // For example, an input of 2 gives an output of 3.
    block.outputValue(output).set(block.inputValue(input).asDouble() + 1.0);
    block.setClean(plug);
    return MS::kSuccess;
  }

  static void registerOnce() {
    static bool done = [] {
      return static_cast<bool>(
          loom::dg::registerNodeType("relay", MTypeId(kId), creator, initialize, MPxNode::kDependNode, nullptr));
    }();
    ASSERT_TRUE(done);
  }
};
