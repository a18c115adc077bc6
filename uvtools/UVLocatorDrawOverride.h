// Viewport 2.0 drawing of the UV marking display node: at every preparation the node's inputs are read
// again into UVLocatorData and drawn through the draw manager, as the legacy draw shows them. Exists for
// hosts from API 201400 on.
#pragma once

#if LOOM_API_VERSION >= 201400

#include <maya/MBoundingBox.h>
#include <maya/MDAGDrawOverrideInfo.h>
#include <maya/MDagPath.h>
#include <maya/MFrameContext.h>
#include <maya/MObject.h>
#include <maya/MPxDrawOverride.h>
#include <maya/MUIDrawManager.h>
#include <maya/MUserData.h>

#include "uvtools/uvSelectLocator.h"

// What one draw of the node shows; the host keeps it between draws and hands it back.
class UVLocatorData : public MUserData {
 public:
  UVLocatorData();
  ~UVLocatorData() override;

  uvMarkPoints marks;
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class UVLocatorDrawOverride : public MHWRender::MPxDrawOverride {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~UVLocatorDrawOverride() override;

  MHWRender::DrawAPI supportedDrawAPIs() const override;
  bool isBounded(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  // The small box at the node's origin grown by every mark the node draws: the marks lie anywhere on the
  // mesh, and a viewport culling by bounds must not drop them when the origin is out of sight.
  MBoundingBox boundingBox(const MDagPath& objPath, const MDagPath& cameraPath) const override;
  bool disableInternalBoundingBoxDraw() const override;
  bool hasUIDrawables() const override;
  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

 private:
  explicit UVLocatorDrawOverride(const MObject& obj);
  // All drawing goes through addUIDrawables.
  static void drawGeometry(const MHWRender::MDrawContext& context, const MUserData* data);
};

#endif
