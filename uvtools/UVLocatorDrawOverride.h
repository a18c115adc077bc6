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
#include <maya/MUIDrawManager.h>
#include <maya/MUserData.h>

#include "core/locatorDrawOverrideFrame.h"
#include "uvtools/uvSelectLocator.h"

// What one draw of the node shows; the host keeps it between draws and hands it back.
class UVLocatorData : public MUserData {
 public:
  UVLocatorData();
  ~UVLocatorData() override;

  uvMarkPoints marks;
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class UVLocatorDrawOverride : public locatorDrawOverrideFrame {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~UVLocatorDrawOverride() override;

  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

  // Every mark the node draws: the marks lie anywhere on the mesh, and a viewport culling by bounds must
  // not drop them when the node's origin is out of sight.
  void drawnExtent(const MObject& node, MBoundingBox& box) const override;

 private:
  explicit UVLocatorDrawOverride(const MObject& obj);
};

#endif
