// The pin display node in Viewport 2.0: gathering the pinned points from its inputs and drawing them.
#include "core/pinLocatorDrawOverride.h"

#if LOOM_API_VERSION >= 201400

#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixData.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

#include "core/pinLocator.h"

namespace {

// A plug of the node by name; a missing one is reported.
MPlug nodePlug(const MFnDependencyNode& node, const char* name, const char* failure) {
  MStatus status;
  MPlug plug = node.findPlug(name, &status);
  if (!status) status.perror(failure);
  return status ? plug : MPlug();
}

// The node's inputs as the draw sees them: false when a plug is missing (nothing is drawn then).
bool gather(const MObject& node, bool& visible, MPointArray& points) {
  const MFnDependencyNode fn(node);
  const MPlug meshPlug = nodePlug(fn, "mInMesh", "cannot find mInMesh attribute");
  const MPlug visibilityPlug = nodePlug(fn, "mInTVis", "cannot find mInTVis attribute");
  const MPlug matrixPlug = nodePlug(fn, "mIwmtx", "cannot find mIwmtx attribute");
  const MPlug idPlug = nodePlug(fn, "parr", "cannot find parr attribute");
  if (meshPlug.isNull() || visibilityPlug.isNull() || matrixPlug.isNull() || idPlug.isNull()) return false;
  MObject mesh;
  meshPlug.getValue(mesh);
  visible = visibilityPlug.asInt() == 1;
  MMatrix worldMatrix;
  MObject matrixData;
  if (matrixPlug.getValue(matrixData) && !matrixData.isNull()) worldMatrix = MFnMatrixData(matrixData).matrix();
  MIntArray ids;
  MObject idData;
  if (idPlug.getValue(idData) && !idData.isNull()) MFnIntArrayData(idData).copyTo(ids);
  points = pinLocator::pinnedWorldPoints(mesh, worldMatrix, ids);
  return true;
}

}  // namespace

pinLocatorData::pinLocatorData() : MUserData(false), draw(true) {}
pinLocatorData::~pinLocatorData() = default;

pinLocatorDrawOverride::pinLocatorDrawOverride(const MObject& obj) : locatorDrawOverrideFrame(obj) {}
pinLocatorDrawOverride::~pinLocatorDrawOverride() = default;

MHWRender::MPxDrawOverride* pinLocatorDrawOverride::creator(const MObject& obj) {
  return new pinLocatorDrawOverride(obj);
}

void pinLocatorDrawOverride::drawnExtent(const MObject& node, MBoundingBox& box) const {
  bool visible = false;
  MPointArray points;
  if (!gather(node, visible, points)) return;
  for (unsigned int i = 0; i < points.length(); ++i) box.expand(points[i]);
}

MUserData* pinLocatorDrawOverride::prepareForDraw(const MDagPath& objPath, const MDagPath& /*cameraPath*/,
                                                  const MHWRender::MFrameContext& /*frameContext*/,
                                                  MUserData* oldData) {
  auto* data = dynamic_cast<pinLocatorData*>(oldData);
  if (!data) data = new pinLocatorData;
  data->draw = true;
  // Emptied first: the data comes back from the last draw, and what that draw showed is not this one's.
  data->points.clear();
  MStatus status;
  const MObject node = objPath.node(&status);
  if (status) gather(node, data->draw, data->points);
  data->drawOverrideInfo = objPath.getDrawOverrideInfo();
  return data;
}

void pinLocatorDrawOverride::addUIDrawables(const MDagPath& /*objPath*/, MHWRender::MUIDrawManager& drawManager,
                                            const MHWRender::MFrameContext& /*frameContext*/,
                                            const MUserData* userData) {
  const auto* data = dynamic_cast<const pinLocatorData*>(userData);
  if (!data || !data->draw || data->points.length() == 0) return;
  drawManager.beginDrawable();
  drawManager.setPointSize(8.0f);
  for (unsigned int i = 0; i < data->points.length(); ++i) {
    drawManager.setColor(MColor(0.0f, 1.0f, 0.0f, 1.0f));
    drawManager.point(data->points[i]);
  }
  drawManager.endDrawable();
}

#endif
