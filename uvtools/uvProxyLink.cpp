#include "uvtools/uvProxyLink.h"

#include <algorithm>

#include <maya/MArrayDataBuilder.h>
#include <maya/MArrayDataHandle.h>
#include <maya/MDGContext.h>
#include <maya/MDataHandle.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

#include "core/meshHistory.h"
#include "uvtools/uvLinkRegistry.h"

namespace {

// Shows a problem of the link once: one edit dirties many plugs, each of which runs the link.
MStatus report(uvLinkRecord& record, const MString& message) {
  if (!(record.lastReported == message)) {
    MGlobal::displayError(message);
    record.lastReported = message;
  }
  return MS::kFailure;
}

MString countMismatch(const MDagPath& source) {
  return MString("cannot set uvs on Mesh ") + source.fullPathName() + " ..number of points do not match";
}

// The tweak that takes each UV arriving at the tweak node to the proxy vertex's place: the vertex's
// offset from where it lay with no tweak. Element i tweaks UV i by its logical index; tweakOf(i, du, dv)
// gives it, so that the offsets go straight into the array in one pass.
template <typename TweakOf>
MStatus writeTweaks(const MObject& tweakNode, unsigned int count, const TweakOf& tweakOf) {
  MStatus status;
  MPlug tweaks = MFnDependencyNode(tweakNode).findPlug("uvTweak", true, &status);
  if (!status || tweaks.isNull()) return MS::kFailure;
  // The whole array set in one write: element by element, each write would dirty everything downstream
  // of the node and tell its callbacks again. Elements past the UVs, if any, are kept as they were.
  MDataHandle whole = tweaks.asMDataHandle(MDGContext::fsNormal, &status);
  if (!status) return status;
  MArrayDataHandle elements(whole, &status);
  MArrayDataBuilder builder = elements.builder(&status);
  if (status) {
    float du = 0.0f, dv = 0.0f;
    for (unsigned int i = 0; i < count; ++i) {
      tweakOf(i, du, dv);
      builder.addElement(i).set(du, dv);
    }
    status = elements.set(builder);
  }
  if (status) status = tweaks.setMDataHandle(whole);
  tweaks.destructHandle(whole);
  return status;
}

// Whether the last write was made from these very points, unit and target, so that writing again would
// change nothing.
bool sameAsLastWrite(const uvLinkRecord& record, const MFloatPointArray& points, float toUi, bool throughTweaks) {
  const MFloatPointArray& last = record.pointBuffers[record.lastWrite];
  if (!record.lastWriteValid || last.length() != points.length() || !(record.lastWrittenFactor == toUi) ||
      record.lastWrittenThroughTweaks != throughTweaks)
    return false;
  for (unsigned int i = 0; i < points.length(); ++i)
    if (!(points[i].x == last[i].x) || !(points[i].z == last[i].z)) return false;
  return true;
}

}  // namespace

MStatus writeProxyUVs(uvLinkRecord& record) {
  MDagPath proxy, source;
  if (!record.proxy(proxy)) return MS::kFailure;  // its own destruction ends the link
  if (!record.source(source))
    return report(record, MString("cannot set uvs: the mesh of the uv object ") + proxy.partialPathName() +
                              " no longer exists");

  MFnMesh sourceFn(source);
  MFnMesh proxyFn(proxy);
  const int uvCount = sourceFn.numUVs(record.uvSet);
  if (uvCount != proxyFn.numVertices()) return report(record, countMismatch(source));
  MFloatPointArray& points = record.pointBuffers[1 - record.lastWrite];
  proxyFn.getPoints(points, MSpace::kWorld);

  // A tweak node deleted since (with the mesh's history) takes nothing any more: the UVs go to the mesh.
  const bool throughTweaks = !record.tweakNode.objectRef().isNull() && record.tweakNode.isValid();
  const float toUi = meshHistory::cmToUIUnitFactor();
  if (sameAsLastWrite(record, points, toUi, throughTweaks)) return MS::kSuccess;
  record.lastWriteValid = false;
  const unsigned int n = points.length();
  const unsigned int based = throughTweaks ? std::min(n, record.basePoints.length()) : 0;
  // The UV of proxy vertex i, or its tweak: its offset from where it lay with no tweak.
  auto uvOf = [&](unsigned int i, float& u, float& v) {
    double dx = points[i].x, dz = points[i].z;
    if (i < based) {
      dx -= record.basePoints[i].x;
      dz -= record.basePoints[i].z;
    }
    u = static_cast<float>(dx) * toUi / 10.0f;
    v = static_cast<float>(dz) * toUi / 10.0f;
  };

  if (throughTweaks) {
    if (!writeTweaks(record.tweakNode.objectRef(), n, uvOf))
      return report(record, MString("cannot set uvs on Mesh ") + source.fullPathName());
  } else {
    MFloatArray u(n), v(n);
    for (unsigned int i = 0; i < n; ++i) uvOf(i, u[i], v[i]);
    if (sourceFn.numUVs(record.uvSet) != static_cast<int>(n)) return report(record, countMismatch(source));
    if (!sourceFn.setUVs(u, v, &record.uvSet))
      return report(record, MString("cannot set uvs on Mesh ") + source.fullPathName());
  }
  record.lastReported = MString();
  record.lastWrite = 1 - record.lastWrite;
  record.lastWriteValid = true;
  record.lastWrittenFactor = toUi;
  record.lastWrittenThroughTweaks = throughTweaks;
  return MS::kSuccess;
}

void onUVProxyDirty(MObject& /*node*/, MPlug& /*plug*/, void* clientData) {
  writeProxyUVs(*static_cast<uvLinkRecord*>(clientData));
}

void onUVProxyDestroyed(void* clientData) { uvLinkRegistry::release(static_cast<uvLinkRecord*>(clientData)); }
