// Viewport 2.0 drawing of the feedback node: the node's arrays are copied into DrawLocatorData when the
// host prepares a draw and drawn through the draw manager. Exists for hosts from API 201400 on.
#pragma once

#if LOOM_API_VERSION >= 201400

#include <maya/MBoundingBox.h>
#include <maya/MDAGDrawOverrideInfo.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFrameContext.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MUIDrawManager.h>
#include <maya/MUserData.h>

#include "core/locatorDrawOverrideFrame.h"

// What one draw of the node shows; the host keeps it between draws and hands it back.
class DrawLocatorData : public MUserData {
 public:
  DrawLocatorData();
  ~DrawLocatorData() override;

  bool drawPoints;
  bool drawRing;
  bool drawComponent;
  MPointArray points;
  MDoubleArray weights;
  MPointArray ring;
  MPointArray component;
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class DrawLocatorDrawOverride : public locatorDrawOverrideFrame {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~DrawLocatorDrawOverride() override;

  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

 protected:
  // Every point the node holds.
  void drawnExtent(const MObject& node, MBoundingBox& box) const override;

 private:
  explicit DrawLocatorDrawOverride(const MObject& obj);
};

#endif
