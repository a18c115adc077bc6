/*
 * Implements the shared Viewport 2.0 override: the constructor hands the base a geometry callback
 * that draws nothing, the fixed queries answer the same for every node, and boundingBox starts
 * from a fixed footprint that the subclass's drawnExtent then grows.
 */
#include "core/locatorDrawOverrideFrame.h"

#if LOOM_API_VERSION >= 201400

#include <maya/MPoint.h>
#include <maya/MStatus.h>

locatorDrawOverrideFrame::locatorDrawOverrideFrame(const MObject& obj) : MPxDrawOverride(obj, drawGeometry) {}
locatorDrawOverrideFrame::~locatorDrawOverrideFrame() = default;

void locatorDrawOverrideFrame::drawGeometry(const MHWRender::MDrawContext& /*context*/,
                                            const MUserData* /*data*/) {}

MHWRender::DrawAPI locatorDrawOverrideFrame::supportedDrawAPIs() const {
  return static_cast<MHWRender::DrawAPI>(MHWRender::kOpenGL | MHWRender::kDirectX11);
}

bool locatorDrawOverrideFrame::isBounded(const MDagPath& /*objPath*/, const MDagPath& /*cameraPath*/) const {
  return true;
}

// When objPath yields no node, drawnExtent is skipped and the box stays the fixed footprint alone.
MBoundingBox locatorDrawOverrideFrame::boundingBox(const MDagPath& objPath, const MDagPath& /*cameraPath*/) const {
  MBoundingBox box;
  box.expand(MPoint(-0.17, 0.0, -0.7) * 1.0);
  box.expand(MPoint(0.17, 0.0, 0.3) * 1.0);
  MStatus status;
  const MObject node = objPath.node(&status);
  if (status) drawnExtent(node, box);
  return box;
}

bool locatorDrawOverrideFrame::disableInternalBoundingBoxDraw() const { return false; }

bool locatorDrawOverrideFrame::hasUIDrawables() const { return true; }

#endif
