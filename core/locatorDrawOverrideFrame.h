// What the plug-in's Viewport 2.0 locator overrides have in common: OpenGL and DirectX 11, bounded, the
// small box at the node's origin grown by whatever the node draws elsewhere in the scene, the host's own
// bounding box draw, and all drawing through addUIDrawables. Each override gathers its own data in
// prepareForDraw and draws it in addUIDrawables. Exists for hosts from API 201400 on.
#pragma once

#if LOOM_API_VERSION >= 201400

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MFrameContext.h>
#include <maya/MObject.h>
#include <maya/MPxDrawOverride.h>
#include <maya/MUserData.h>

class locatorDrawOverrideFrame : public MHWRender::MPxDrawOverride {
 public:
  ~locatorDrawOverrideFrame() override;

  MHWRender::DrawAPI supportedDrawAPIs() const override;
  bool isBounded(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  // The box (-0.17, 0, -0.7) to (0.17, 0, 0.3) grown by drawnExtent, so that a viewport culling by bounds
  // never drops what the node draws away from its origin.
  MBoundingBox boundingBox(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  bool disableInternalBoundingBoxDraw() const override;
  bool hasUIDrawables() const override;

 protected:
  explicit locatorDrawOverrideFrame(const MObject& obj);
  // Grows the box by the points the node draws; the node is the drawn path's.
  virtual void drawnExtent(const MObject& node, MBoundingBox& box) const = 0;

 private:
  // All drawing goes through addUIDrawables.
  static void drawGeometry(const MHWRender::MDrawContext& context, const MUserData* data);
};

#endif
