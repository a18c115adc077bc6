#pragma once
// MHWRender::MFrameContext: what a Viewport 2.0 draw knows of the frame being drawn: the camera, the
// viewport and the matrices (row-vector form, as MMatrix holds them).

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MStatus.h>

namespace MHWRender {

// The drawing interfaces a draw override can work with.
enum DrawAPI {
  kNone = 0,
  kOpenGL = 1 << 0,
  kDirectX11 = 1 << 1,
  kOpenGLCoreProfile = 1 << 2,
  kAllDevices = kOpenGL | kDirectX11 | kOpenGLCoreProfile
};

class MFrameContext {
 public:
  enum MatrixType {
    kWorldMtx,
    kWorldTransposeMtx,
    kWorldInverseMtx,
    kWorldTranspInverseMtx,
    kViewMtx,
    kViewTransposeMtx,
    kViewInverseMtx,
    kViewTranspInverseMtx,
    kProjectionMtx,
    kProjectionTranposeMtx,
    kProjectionInverseMtx,
    kProjectionTranspInverseMtx,
    kViewProjMtx,
    kViewProjTransposeMtx,
    kViewProjInverseMtx,
    kViewProjTranspInverseMtx,
    kWorldViewMtx,
    kWorldViewTransposeMtx,
    kWorldViewInverseMtx,
    kWorldViewTranspInverseMtx,
    kWorldViewProjMtx,
    kWorldViewProjTransposeMtx,
    kWorldViewProjInverseMtx,
    kWorldViewProjTranspInverseMtx
  };

  MFrameContext() = default;
  virtual ~MFrameContext() = default;

  MMatrix getMatrix(MatrixType mtype, MStatus* ReturnStatus = NULL) const;
  MStatus getViewportDimensions(int& originX, int& originY, int& width, int& height) const;
  MDagPath getCurrentCameraPath(MStatus* ReturnStatus = NULL) const;

  // Set by the host before a draw.
  void loomSet(const MMatrix& world, const MMatrix& view, const MMatrix& projection, int width, int height,
               const MDagPath& camera) {
    world_ = world;
    view_ = view;
    projection_ = projection;
    width_ = width;
    height_ = height;
    camera_ = camera;
  }

 private:
  MMatrix world_;
  MMatrix view_;
  MMatrix projection_;
  int width_ = 0;
  int height_ = 0;
  MDagPath camera_;
};

}  // namespace MHWRender
