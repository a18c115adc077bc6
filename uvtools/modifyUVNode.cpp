/*
 * Copies its input mesh and replaces the UVs of the copy's current UV set with four stored arrays:
 * per-UV u and v, per-face UV counts and per-corner UV ids. initialize makes the arrays storable
 * typed attributes and has them and inMesh affect outMesh. compute reads them into members, copies
 * the mesh, clears and sets the UVs, then assigns them per face. In no-effect state, or when
 * setting or assigning the UVs fails, the input mesh is passed through unchanged.
 */
#include "uvtools/modifyUVNode.h"

#include <maya/MDataHandle.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPlugArray.h>

MTypeId modifyUVNode::id(0x112F9E);
MObject modifyUVNode::uArray;
MObject modifyUVNode::vArray;
MObject modifyUVNode::aUVCounts;
MObject modifyUVNode::aUVids;
MObject modifyUVNode::inMesh;
MObject modifyUVNode::outMesh;

namespace {

// Narrowed to float because MFnMesh::setUVs takes MFloatArray; null data gives an empty array.
MFloatArray singlePrecision(MObject data) {
  MFloatArray values;
  if (data.isNull()) return values;
  const MDoubleArray& doubles = MFnDoubleArrayData(data).array();
  values.setLength(doubles.length());
  for (unsigned int i = 0; i < doubles.length(); ++i) values[i] = static_cast<float>(doubles[i]);
  return values;
}

MIntArray intArray(MObject data) {
  if (data.isNull()) return MIntArray();
  return MFnIntArrayData(data).array();
}

}  // namespace

modifyUVNode::modifyUVNode() = default;
modifyUVNode::~modifyUVNode() = default;

void* modifyUVNode::creator() { return new modifyUVNode(); }

MStatus modifyUVNode::initialize() {
  MFnTypedAttribute typed;
  // Each call configures the attribute just created, so the storable and keyable settings apply to
  // that array alone.
  const auto storedArray = [&typed](const char* name, const char* shortName, MFnData::Type type) {
    const MObject attribute = typed.create(name, shortName, type);
    typed.setStorable(true);
    typed.setKeyable(false);
    return attribute;
  };
  uArray = storedArray("uArray", "ua", MFnData::kDoubleArray);
  vArray = storedArray("vArray", "va", MFnData::kDoubleArray);
  aUVCounts = storedArray("aUVCounts", "auvc", MFnData::kIntArray);
  aUVids = storedArray("aUVids", "auvi", MFnData::kIntArray);
  inMesh = typed.create("inMesh", "im", MFnData::kMesh);
  outMesh = typed.create("outMesh", "om", MFnData::kMesh);
  // Applies only to outMesh, the last one created; inMesh keeps the typed attribute's default.
  typed.setStorable(false);

  for (const MObject* attribute : {&uArray, &vArray, &aUVCounts, &aUVids, &inMesh, &outMesh}) {
    const MStatus status = addAttribute(*attribute);
    if (!status) {
      status.perror("addAttribute");
      return status;
    }
  }
  // The stored UVs drive the mesh as its input does: a changed array shows at once.
  for (const MObject* input : {&inMesh, &uArray, &vArray, &aUVCounts, &aUVids}) {
    const MStatus status = attributeAffects(*input, outMesh);
    if (!status) {
      status.perror("attributeAffects");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus modifyUVNode::compute(const MPlug& plug, MDataBlock& data) {
  const auto passThrough = [&](MStatus result) {
    // Hands the upstream mesh on as it is, so the driven mesh keeps its incoming UVs.
    data.outputValue(outMesh).set(data.inputValue(inMesh).asMesh());
    data.setClean(plug);
    return result;
  };
  // Has no effect: the mesh shows its upstream UVs.
  if (data.inputValue(state).asShort() == 1) return passThrough(MS::kSuccess);
  // The state test comes first, so in no-effect state any plug gets the pass-through.
  if (plug != outMesh) {
    data.setClean(plug);
    return MS::kUnknownParameter;
  }

  const MObject upstream = data.inputValue(inMesh).asMesh();
  u_ = singlePrecision(data.inputValue(uArray).data());
  v_ = singlePrecision(data.inputValue(vArray).data());
  uvCounts_ = intArray(data.inputValue(aUVCounts).data());
  uvIds_ = intArray(data.inputValue(aUVids).data());

  MFnMeshData dataFn;
  MObject meshData = dataFn.create();
  MStatus status;
  // The copy goes into fresh mesh data, leaving the input untouched; a failed copy fails the
  // compute with outMesh unset.
  const MObject copied = MFnMesh().copy(upstream, meshData, &status);
  if (!status || copied.isNull()) return MS::kFailure;

  MFnMesh meshFn(meshData);
  const MString uvSet = meshFn.currentUVSetName();
  // Cleared so the set holds only the stored UVs, whatever the incoming mesh had.
  meshFn.clearUVs(&uvSet);
  const MStatus set = meshFn.setUVs(u_, v_, &uvSet);
  if (!set) MGlobal::displayError(MString("cannot set uvs on object ") + drivenMeshName());
  MStatus assigned = MS::kFailure;
  if (set) {
    // Counts pair with ids face by face: counts {4,3} give face 0 the first four ids and face 1
    // the next three.
    assigned = meshFn.assignUVs(uvCounts_, uvIds_, &uvSet);
    if (!assigned) MGlobal::displayError(MString("cannot assign uvs on object ") + drivenMeshName());
  }
  if (!set || !assigned) return passThrough(MS::kFailure);

  MDataHandle output = data.outputValue(outMesh);
  output.set(meshData);
  output.setClean();
  data.setClean(plug);
  return MS::kSuccess;
}

MString modifyUVNode::drivenMeshName() const {
  MPlugArray destinations;
  // Uses the first plug that outMesh feeds; with none, the node's own name stands in.
  MPlug(thisMObject(), outMesh).connectedTo(destinations, false, true);
  if (destinations.length() == 0) return MFnDependencyNode(thisMObject()).name();
  return MFnDependencyNode(destinations[0].node()).name();
}
