// The quad draw node in Viewport 2.0: gathering its lists and drawing them with the draw manager.
#include "meshtools/quadDrawLocatorDrawOverride.h"

#if LOOM_API_VERSION >= 201400

#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include "core/drawLocator.h"
#include "meshtools/quadDrawLocator.h"

namespace {

// A plug of the node by short name; a missing one is reported and leaves its list as the data holds it.
MPlug nodePlug(const MFnDependencyNode& node, const char* name, const char* failure) {
  MStatus status;
  // A missing plug is reported here, but the caller checks only isNull.
  MPlug plug = node.findPlug(name, &status);
  if (!status) status.perror(failure);
  return plug;
}

void gather(const MObject& node, quadDrawLocatorData& data) {
  const MFnDependencyNode fn(node);
  const MPlug points = nodePlug(fn, "parr", "cannot find parr attribute");
  if (!points.isNull()) {
    // The data object can come back from an earlier draw, so its old points are cleared before the
    // new read.
    data.points.clear();
    readPointArrayPlug(points, data.points);
  }
  const MPlug quadPlug = nodePlug(fn, "geoparr", "cannot find geoparr attribute");
  if (!quadPlug.isNull()) {
    MPointArray quad;
    readPointArrayPlug(quadPlug, quad);
    data.quadTriangles.clear();
    // Fewer than four corners make no face: reading p3 of them would read past the list.
    if (quad.length() >= quadDrawLocator::kQuadCorners) {
      // Splits the quad along the diagonal p0 to p2: corners a, b, c, d become triangles (a, b, c)
      // and (a, c, d); any points past the fourth are not drawn.
      for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u}) data.quadTriangles.append(quad[i]);
    }
  }
}

}  // namespace

// Passing false to MUserData keeps the data after the draw, so prepareForDraw gets it back as
// oldData.
quadDrawLocatorData::quadDrawLocatorData() : MUserData(false), drawPoints(true), drawQuad(true) {}
quadDrawLocatorData::~quadDrawLocatorData() = default;

quadDrawLocatorDrawOverride::quadDrawLocatorDrawOverride(const MObject& obj) : locatorDrawOverrideFrame(obj) {}
quadDrawLocatorDrawOverride::~quadDrawLocatorDrawOverride() = default;

MHWRender::MPxDrawOverride* quadDrawLocatorDrawOverride::creator(const MObject& obj) {
  return new quadDrawLocatorDrawOverride(obj);
}

// The box covers both lists, whether or not the quad has enough corners to be drawn.
void quadDrawLocatorDrawOverride::drawnExtent(const MObject& node, MBoundingBox& box) const {
  const MFnDependencyNode fn(node);
  for (const char* name : {"parr", "geoparr"}) {
    MPointArray points;
    readPointArrayPlug(fn.findPlug(name), points);
    for (unsigned int i = 0; i < points.length(); ++i) box.expand(points[i]);
  }
}

MUserData* quadDrawLocatorDrawOverride::prepareForDraw(const MDagPath& objPath, const MDagPath& /*cameraPath*/,
                                                       const MHWRender::MFrameContext& /*frameContext*/,
                                                       MUserData* oldData) {
  // Reuses the host's data when it is of this type; otherwise a new object is made, and the host
  // takes it over from here.
  auto* data = dynamic_cast<quadDrawLocatorData*>(oldData);
  if (!data) data = new quadDrawLocatorData;
  data->drawPoints = true;
  data->drawQuad = true;
  MStatus status;
  const MObject node = objPath.node(&status);
  // If the node cannot be reached, gather is skipped and the lists from the last draw stay as they
  // are.
  if (status) gather(node, *data);
  // The flags follow what was actually gathered: an empty list turns its part of the draw off.
  data->drawPoints = data->points.length() != 0;
  data->drawQuad = data->quadTriangles.length() != 0;
  data->drawOverrideInfo = objPath.getDrawOverrideInfo();
  return data;
}

void quadDrawLocatorDrawOverride::addUIDrawables(const MDagPath& /*objPath*/, MHWRender::MUIDrawManager& drawManager,
                                                 const MHWRender::MFrameContext& /*frameContext*/,
                                                 const MUserData* userData) {
  const auto* data = dynamic_cast<const quadDrawLocatorData*>(userData);
  // Nothing to show opens no drawable at all.
  if (!data || (!data->drawPoints && !data->drawQuad)) return;
  drawManager.beginDrawable();
  drawManager.setPointSize(8.0f);
  if (data->drawPoints) {
    for (unsigned int i = 0; i < data->points.length(); ++i) {
      drawManager.setColor(MColor(0.0f, 1.0f, 0.0f, 1.0f));
      drawManager.point(data->points[i]);
    }
  }
  if (data->drawQuad && data->quadTriangles.length() != 0) {
    drawManager.setColor(MColor(0.2f, 0.2f, 1.0f, 0.8f));
    // kTriangles reads the list three points at a time, which is why gather writes six corners.
    drawManager.mesh(MHWRender::MUIDrawManager::kTriangles, data->quadTriangles);
  }
  drawManager.endDrawable();
}

#endif
