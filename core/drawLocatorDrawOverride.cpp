// The feedback node in Viewport 2.0: gathering its arrays and drawing them with the draw manager.
#include "core/drawLocatorDrawOverride.h"

#if LOOM_API_VERSION >= 201400

#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MUintArray.h>

#include "core/drawLocator.h"

namespace {

// A plug of the node by short name; a missing one is reported and leaves its array as it was.
MPlug nodePlug(const MFnDependencyNode& node, const char* name, const char* failure) {
  MStatus status;
  MPlug plug = node.findPlug(name, &status);
  if (!status && failure) status.perror(failure);
  return plug;
}

// Emptied first: the data comes back from the last draw, and an array without a value draws nothing.
void clearArrays(DrawLocatorData& data) {
  data.points.clear();
  data.weights.clear();
  data.ring.clear();
  data.component.clear();
}

void gather(const MObject& node, DrawLocatorData& data) {
  const MFnDependencyNode fn(node);
  readPointArrayPlug(nodePlug(fn, "parr", "cannot find parr attribute"), data.points);
  readDoubleArrayPlug(nodePlug(fn, "ssrparr", nullptr), data.weights);
  readPointArrayPlug(nodePlug(fn, "rparr", "cannot find rparr attribute"), data.ring);
  readPointArrayPlug(nodePlug(fn, "cparr", "cannot find cparr attribute"), data.component);
  data.drawPoints = data.points.length() != 0 && data.points.length() == data.weights.length();
  data.drawRing = data.ring.length() != 0;
  data.drawComponent = data.component.length() != 0;
}

void expandByPlug(MBoundingBox& box, const MPlug& plug) {
  MObject value;
  if (!plug.getValue(value) || value.isNull()) return;
  MStatus status;
  MFnPointArrayData fn(value, &status);
  if (!status) return;
  const MPointArray& points = fn.array();
  for (unsigned int i = 0; i < points.length(); ++i) box.expand(points[i]);
}

// The preselected face comes as a list of triangles (three points each). A writer that gives a polygon's
// corners instead (their count not a multiple of three) gets them drawn as a fan.
MUintArray triangleIndices(unsigned int count) {
  MUintArray indices;
  if (count % 3 == 0) {
    for (unsigned int i = 0; i < count; ++i) indices.append(i);
    return indices;
  }
  for (unsigned int i = 1; i + 1 < count; ++i) {
    indices.append(0);
    indices.append(i);
    indices.append(i + 1);
  }
  return indices;
}

}  // namespace

DrawLocatorData::DrawLocatorData() : MUserData(false), drawPoints(true), drawRing(true), drawComponent(true) {}
DrawLocatorData::~DrawLocatorData() = default;

DrawLocatorDrawOverride::DrawLocatorDrawOverride(const MObject& obj) : locatorDrawOverrideFrame(obj) {}
DrawLocatorDrawOverride::~DrawLocatorDrawOverride() = default;

MHWRender::MPxDrawOverride* DrawLocatorDrawOverride::creator(const MObject& obj) {
  return new DrawLocatorDrawOverride(obj);
}

void DrawLocatorDrawOverride::drawnExtent(const MObject& node, MBoundingBox& box) const {
  const MFnDependencyNode fn(node);
  expandByPlug(box, fn.findPlug("parr"));
  expandByPlug(box, fn.findPlug("rparr"));
  expandByPlug(box, fn.findPlug("cparr"));
}

MUserData* DrawLocatorDrawOverride::prepareForDraw(const MDagPath& objPath, const MDagPath& /*cameraPath*/,
                                                   const MHWRender::MFrameContext& /*frameContext*/,
                                                   MUserData* oldData) {
  auto* data = dynamic_cast<DrawLocatorData*>(oldData);
  if (!data) data = new DrawLocatorData;
  data->drawPoints = true;
  data->drawRing = true;
  data->drawComponent = true;
  clearArrays(*data);
  MStatus status;
  const MObject node = objPath.node(&status);
  if (status) {
    gather(node, *data);
  } else {
    // Nothing gathered: what an earlier draw left is not drawn in its place.
    data->drawPoints = false;
    data->drawRing = false;
    data->drawComponent = false;
  }
  data->drawOverrideInfo = objPath.getDrawOverrideInfo();
  return data;
}

void DrawLocatorDrawOverride::addUIDrawables(const MDagPath& /*objPath*/, MHWRender::MUIDrawManager& drawManager,
                                             const MHWRender::MFrameContext& /*frameContext*/,
                                             const MUserData* userData) {
  const auto* data = dynamic_cast<const DrawLocatorData*>(userData);
  if (!data || (!data->drawPoints && !data->drawRing && !data->drawComponent)) return;
  drawManager.beginDrawable();
  // Points are drawn only with a weight each, whatever state the data was handed back in.
  if (data->drawPoints && data->points.length() == data->weights.length()) {
    drawManager.setPointSize(8.0f);
    for (unsigned int i = 0; i < data->points.length(); ++i) {
      const float w = static_cast<float>(data->weights[i]);  // weight 1 cyan, 0 red
      drawManager.setColor(MColor(1.0f - w, w, w, 1.0f));
      drawManager.point(data->points[i]);
    }
  }
  if (data->drawRing) {
    drawManager.setLineWidth(4.0f);
    drawManager.setColor(MColor(0.0f, 1.0f, 0.0f, 1.0f));
    drawManager.mesh(MHWRender::MUIDrawManager::kClosedLine, data->ring);
  }
  if (data->drawComponent) {
    const MPointArray& component = data->component;
    if (component.length() == 1) {
      drawManager.setPointSize(8.0f);
      drawManager.setColor(MColor(1.0f, 1.0f, 0.0f, 1.0f));
      drawManager.point(component[0]);
    } else if (component.length() == 2) {
      drawManager.setLineWidth(3.0f);
      drawManager.setColor(MColor(1.0f, 0.0f, 0.0f, 1.0f));
      drawManager.mesh(MHWRender::MUIDrawManager::kLines, component);
    } else {
      // Triangles, not a strip: a strip over a triangle list adds bridging triangles that darken part of
      // the face and can reach outside it.
      const MUintArray indices = triangleIndices(component.length());
      drawManager.setLineWidth(3.0f);
      drawManager.setColor(MColor(0.2f, 0.2f, 1.0f, 0.8f));
      drawManager.mesh(MHWRender::MUIDrawManager::kTriangles, component, nullptr, nullptr, &indices);
    }
  }
  drawManager.endDrawable();
}

#endif
