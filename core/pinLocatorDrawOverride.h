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
#include <maya/MUIDrawManager.h>
#include <maya/MUserData.h>

#include "core/locatorDrawOverrideFrame.h"

// What one draw of the node shows; the host keeps it between draws and hands it back.
class pinLocatorData : public MUserData {
 public:
  pinLocatorData();
  ~pinLocatorData() override;

  bool draw;
  MPointArray points;  // world space
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class pinLocatorDrawOverride : public locatorDrawOverrideFrame {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~pinLocatorDrawOverride() override;

  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

 protected:
  // The pinned points, which lie wherever the mesh is.
  void drawnExtent(const MObject& node, MBoundingBox& box) const override;

 private:
  explicit pinLocatorDrawOverride(const MObject& obj);
};

#endif
