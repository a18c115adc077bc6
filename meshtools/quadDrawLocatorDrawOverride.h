// Viewport 2.0 drawing of the quad draw node: its lists are copied into quadDrawLocatorData when the host
// prepares a draw and drawn through the draw manager, the quad as a filled translucent face of two
// triangles. Exists for hosts from API 201400 on.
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
class quadDrawLocatorData : public MUserData {
 public:
  quadDrawLocatorData();
  ~quadDrawLocatorData() override;

  bool drawPoints;
  bool drawQuad;
  MPointArray points;
  // The corners of the quad's two triangles (p0, p1, p2) and (p0, p2, p3).
  MPointArray quadTriangles;
  MDAGDrawOverrideInfo drawOverrideInfo;
};

class quadDrawLocatorDrawOverride : public locatorDrawOverrideFrame {
 public:
  static MHWRender::MPxDrawOverride* creator(const MObject& obj);
  ~quadDrawLocatorDrawOverride() override;

  MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                            const MHWRender::MFrameContext& frameContext, MUserData* oldData) override;
  void addUIDrawables(const MDagPath& objPath, MHWRender::MUIDrawManager& drawManager,
                      const MHWRender::MFrameContext& frameContext, const MUserData* data) override;

 protected:
  // The free points and the quad.
  void drawnExtent(const MObject& node, MBoundingBox& box) const override;

 private:
  explicit quadDrawLocatorDrawOverride(const MObject& obj);
};

#endif
