// Viewport 2.0 drawing of the pin display node: the pinned points are gathered from the node's inputs
// when the host prepares a draw and drawn through the draw manager. Exists for hosts from API 201400 on.
#pragma once

#if LOOM_API_VERSION >= 201400

#include <maya/MBoundingBox.h>
#include <maya/MDAGDrawOverrideInfo.h>
#include <maya/MDagPath.h>
#include <maya/MFrameContext.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MPxDrawOverride.h>
#include <maya/MUIDrawManager.h>
#include <maya/MUserData.h>

// What one draw of the node shows; the host keeps it between draws and hands it back.
class pinLocatorData : public MUserData {
 public:
  pinLocatorData();
  ~pinLocatorData() override;

  bool draw;
  MPointArray points;  // world space
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class pinLocatorDrawOverride : public MHWRender::MPxDrawOverride {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~pinLocatorDrawOverride() override;

  MHWRender::DrawAPI supportedDrawAPIs() const override;
  bool isBounded(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  // The small box at the node's origin grown by the pinned points, which lie wherever the mesh is, so
  // that a viewport culling by bounds never drops pins that are in view.
  MBoundingBox boundingBox(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  bool disableInternalBoundingBoxDraw() const override;
  bool hasUIDrawables() const override;
  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

 private:
  explicit pinLocatorDrawOverride(const MObject& obj);
  // All drawing goes through addUIDrawables.
  static void drawGeometry(const MHWRender::MDrawContext& context, const MUserData* data);
};

#endif
