/*
 * Registers the node's attributes and computes outMesh as a copy of the upstream mesh whose UVs,
 * in the named set, are written from a UV proxy's points. compute reads the four inputs. It passes
 * the upstream mesh through unchanged when the node state is 1, or when the proxy plug is empty or
 * unconnected. Otherwise it hands a copy to applyProxyUVs. applyProxyUVs reads the set name from
 * uvSetName_, so compute stores it before calling. Error messages name the mesh that outMesh
 * feeds, found by drivenMeshName.
 */
#include "uvtools/uvEditNode.h"

#include <maya/MDataHandle.h>
#include <maya/MFloatArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMeshData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MPlugArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>

#include "core/meshHistory.h"

MTypeId uvEditNode::id(0x112F8F);
MObject uvEditNode::inMesh;
MObject uvEditNode::inUVPolyMesh;
MObject uvEditNode::inWorldMatrix;
MObject uvEditNode::outMesh;
MObject uvEditNode::currentUVSet;

uvEditNode::uvEditNode() = default;
uvEditNode::~uvEditNode() = default;

void* uvEditNode::creator() { return new uvEditNode(); }

MStatus uvEditNode::initialize() {
  MFnTypedAttribute typed;
  MFnMatrixAttribute matrix;
  inMesh = typed.create("inMesh", "im", MFnData::kMesh);
  inUVPolyMesh = typed.create("inUVPolyMesh", "iuvm", MFnData::kMesh);
  inWorldMatrix = matrix.create("inWorldMatrix", "iwmtx", MFnMatrixAttribute::kDouble);
  outMesh = typed.create("outMesh", "om", MFnData::kMesh);
  // This applies to outMesh, which is rebuilt from the inputs and so is not saved; storable is
  // turned back on so that currentUVSet, created next, is saved with the scene.
  typed.setStorable(false);
  currentUVSet = typed.create("currentUVSet", "cuvs", MFnData::kString);
  typed.setStorable(true);

  // All five attributes are added before any attributeAffects call names them, and the first
  // failing call stops registration with its status.
  for (const MObject* attribute : {&inMesh, &inWorldMatrix, &inUVPolyMesh, &outMesh, &currentUVSet}) {
    const MStatus status = addAttribute(*attribute);
    if (!status) {
      status.perror("addAttribute");
      return status;
    }
  }
  // Because inWorldMatrix is among the inputs, moving, rotating or scaling the proxy's transform
  // re-evaluates the UVs, as editing its points does.
  for (const MObject* input : {&inMesh, &inUVPolyMesh, &inWorldMatrix, &currentUVSet}) {
    const MStatus status = attributeAffects(*input, outMesh);
    if (!status) {
      status.perror("attributeAffects");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus uvEditNode::compute(const MPlug& plug, MDataBlock& data) {
  MDataHandle output = data.outputValue(outMesh);
  // Puts the upstream mesh on outMesh unchanged, marks the requested plug clean and returns the
  // given status; it serves the disabled state, a missing proxy and a failed UV write.
  const auto passThrough = [&](MStatus result) {
    output.set(data.inputValue(inMesh).asMesh());
    data.setClean(plug);
    return result;
  };
  // Has no effect: the mesh shows its upstream UVs.
  if (data.outputValue(state).asShort() == 1) return passThrough(MS::kSuccess);
  // Only outMesh is computed here; any other plug is marked clean and kUnknownParameter leaves it
  // to the host.
  if (plug != outMesh) {
    data.setClean(plug);
    return MS::kUnknownParameter;
  }

  const MObject upstream = data.inputValue(inMesh).asMesh();
  const MObject proxyMesh = data.inputValue(inUVPolyMesh).asMesh();
  const MMatrix worldMatrix = data.inputValue(inWorldMatrix).asMatrix();
  const MString uvSet = data.inputValue(currentUVSet).asString();
  // A proxy deleted leaves its last mesh in the plug: only a connected proxy drives the UVs.
  if (proxyMesh.isNull() || !MPlug(thisMObject(), inUVPolyMesh).isConnected()) return passThrough(MS::kSuccess);

  // applyProxyUVs reads the set from this member rather than from the data block, so it must be
  // stored first.
  uvSetName_ = uvSet;
  MFnMeshData dataFn;
  MObject meshData = dataFn.create();
  // The UVs are written to new mesh data holding a copy, so only the output carries them; when
  // that data object is null, compute fails without setting outMesh.
  MFnMesh().copy(upstream, meshData);
  if (meshData.isNull()) return MS::kFailure;

  MStatus status;
  applyProxyUVs(meshData, worldMatrix, proxyMesh, status);
  // A failed UV write still gives the downstream mesh its upstream geometry, while the failure
  // status reaches the host.
  if (!status) return passThrough(MS::kFailure);
  output.set(meshData);
  output.setClean();
  data.setClean(plug);
  return MS::kSuccess;
}

// Proxy vertex i gives UV i: its object-space point is moved by the matrix, then x becomes U and z
// becomes V, each scaled by meshHistory::cmToUIUnitFactor() and divided by ten. For example, a
// moved point at x 25, z 5 with a factor of 1 gives UV (2.5, 0.5). The proxy's y is ignored.
void uvEditNode::applyProxyUVs(MObject& meshData, const MMatrix& worldMatrix, const MObject& proxyMesh,
                               MStatus& status) {
  const MFnMesh proxyFn(proxyMesh);
  MPointArray points;
  proxyFn.getPoints(points, MSpace::kObject);
  const float toUi = meshHistory::cmToUIUnitFactor();
  const unsigned int n = points.length();
  MFloatArray u(n), v(n);
  for (unsigned int i = 0; i < n; ++i) {
    const MPoint q = points[i] * worldMatrix;
    u[i] = static_cast<float>(q.x) * toUi / 10.0f;
    v[i] = static_cast<float>(q.z) * toUi / 10.0f;
  }

  MFnMesh meshFn(meshData);
  // The count is taken before setUVs replaces the UV array, so it still tells whether the mesh had
  // one UV per proxy vertex.
  const int uvCount = meshFn.numUVs(uvSetName_);
  status = meshFn.setUVs(u, v, &uvSetName_);
  if (!status) {
    MGlobal::displayError(MString("cannot set uvs on Mesh ") + drivenMeshName());
    return;
  }
  // With the same count, the faces keep their existing UV assignment and only the positions
  // change.
  if (uvCount == static_cast<int>(n)) return;

  // Another number of UVs: the proxy's faces are the UV faces, one per polygon of the mesh.
  MIntArray counts, ids;
  // The proxy's per-face vertex counts and ids serve as per-face UV counts and ids, because proxy
  // vertex j is UV j; assignUVs needs one count per mesh polygon, in the mesh's polygon order.
  proxyFn.getVertices(counts, ids);
  status = meshFn.assignUVs(counts, ids, &uvSetName_);
  if (!status) MGlobal::displayError("cannot assign uvs on Mesh");
}

// Returns the name of the first node downstream of outMesh, or this node's own name when outMesh
// feeds nothing.
MString uvEditNode::drivenMeshName() const {
  MPlugArray destinations;
  MPlug(thisMObject(), outMesh).connectedTo(destinations, false, true);
  if (destinations.length() == 0) return MFnDependencyNode(thisMObject()).name();
  return MFnDependencyNode(destinations[0].node()).name();
}
