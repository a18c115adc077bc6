/*
 * Implements M3dView over the host's view table. Each M3dView carries an index, and viewOf maps
 * that index to a ViewState holding the camera, port size, window and results of the last draw.
 * Matrix and depth queries use that last draw. They draw again only when the port size has changed
 * or no depth was kept. beginGL/endGL and the xor calls share the host's GL recording switch, so a
 * tool's drawing between them is captured like a locator's draw.
 */
#include <maya/M3dView.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <maya/MDagPath.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "dg/status_report.h"
#include "loom/platform/desktop.h"
#include "view/gl_recorder.h"
#include "view/renderer.h"
#include "view/views.h"

using loom::view::ViewState;
using loom::view::viewOf;

namespace {

using loom::dg::report;

// A view's last draw, drawn now when there is none at its port size.
void ensureDrawn(ViewState& view) {
  // drawnWidth and drawnHeight are the size of the last draw; a resize or an empty depth buffer
  // makes the stored draw stale.
  if (view.drawnWidth != view.width || view.drawnHeight != view.height || view.depth.empty())
    loom::view::drawView(view);
}

}  // namespace

M3dView::M3dView() = default;
M3dView::~M3dView() = default;

M3dView M3dView::active3dView(MStatus* status) {
  // Wraps the view index the host marks active; this call never fails.
  return report(status, MS::kSuccess, M3dView(loom::view::activeViewIndex()));
}

unsigned int M3dView::numberOf3dViews() { return static_cast<unsigned int>(loom::view::views().size()); }

MStatus M3dView::get3dView(unsigned int index, M3dView& view) {
  // Valid indexes are 0..count-1; anything past the end is rejected and `view` is left as it was.
  if (index >= numberOf3dViews()) return MS::kInvalidParameter;
  view = M3dView(static_cast<int>(index));
  return MS::kSuccess;
}

MStatus M3dView::getCamera(MDagPath& camera) {
  const ViewState& v = viewOf(*this);
  if (!v.camera.isValid()) return MS::kFailure;
  camera = v.camera;
  return MS::kSuccess;
}

MStatus M3dView::setCamera(MDagPath& camera) {
  MDagPath shape = camera;
  // A transform path is extended to its shape first, so a camera's transform is accepted; anything
  // that is still not a camera is rejected and the view keeps its old camera.
  if (shape.isValid() && !shape.node().hasFn(MFn::kCamera)) shape.extendToShape();
  if (!shape.isValid() || !shape.node().hasFn(MFn::kCamera)) return MS::kInvalidParameter;
  viewOf(*this).camera = shape;
  return MS::kSuccess;
}

MStatus M3dView::refresh(bool all, bool force) { return refresh(all, force, false); }

// Only `all` is read; the force flag has no effect here. With `all` set, views are drawn in order
// and the first failing draw stops the rest.
MStatus M3dView::refresh(bool all, bool, bool) {
  if (!all) return loom::view::drawView(viewOf(*this));
  for (ViewState& v : loom::view::views()) {
    const MStatus status = loom::view::drawView(v);
    if (!status) return status;
  }
  return MS::kSuccess;
}

int M3dView::portWidth(MStatus* status) const { return report(status, MS::kSuccess, viewOf(*this).width); }
int M3dView::portHeight(MStatus* status) const { return report(status, MS::kSuccess, viewOf(*this).height); }

MNativeWindowHdl M3dView::window(MStatus* status) {
  ViewState& v = viewOf(*this);
  // The window is created lazily, and again when the old handle no longer names a live window; it
  // is then placed at the view's origin and size.
  if (!v.window || !IsWindow(v.window)) {
    v.window = loom::platform::createWindow();
    if (v.window) {
      loom::platform::setWindowOrigin(v.window, v.originX, v.originY);
      loom::platform::setWindowSize(v.window, v.width, v.height);
    }
  }
  return report(status, v.window ? MS::kSuccess : MS::kFailure, v.window);
}

QWidgetPtr M3dView::widget(MStatus* status) const {
  // Hands back the same native handle as window(), cast to the widget pointer type; the const_cast
  // lets this const query create the window.
  return report(status, MS::kSuccess, static_cast<QWidgetPtr>(const_cast<M3dView*>(this)->window()));
}

// Every view counts as visible.
bool M3dView::isVisible(MStatus* status) const { return report(status, MS::kSuccess, true); }

M3dView::DisplayStyle M3dView::displayStyle(MStatus* status) const {
  return report(status, MS::kSuccess, viewOf(*this).style);
}

MStatus M3dView::viewToWorld(short x, short y, MPoint& worldPt, MVector& worldVector) const {
  MPoint farPt;
  const MStatus status = viewToWorld(x, y, worldPt, farPt);
  // The direction runs from the near clip point to the far one, normalized; it is written only
  // when the ray was found.
  if (status) worldVector = (farPt - worldPt).normal();
  return status;
}

MStatus M3dView::viewToWorld(short x, short y, MPoint& nearClipPt, MPoint& farClipPt) const {
  const ViewState& v = viewOf(*this);
  if (!v.camera.isValid()) return MS::kFailure;
  loom::view::projectionOf(v).pixelRay(x, y, nearClipPt, farClipPt);
  return MS::kSuccess;
}

MStatus M3dView::viewToObjectSpace(short x, short y, const MMatrix& localMatrixInverse, MPoint& oPt,
                                   MVector& oVector) const {
  MPoint nearPt, farPt;
  const MStatus status = viewToWorld(x, y, nearPt, farPt);
  if (!status) return status;
  // Both clip points go through the inverse local matrix, and the direction is their object-space
  // difference, normalized so a scale in the matrix does not change its length.
  oPt = nearPt * localMatrixInverse;
  oVector = (MVector(farPt * localMatrixInverse) - MVector(oPt)).normal();
  return MS::kSuccess;
}

bool M3dView::worldToView(const MPoint& worldPt, short& x, short& y, MStatus* status) const {
  const ViewState& v = viewOf(*this);
  if (!v.camera.isValid()) return report(status, MS::kFailure, false);
  int px = 0, py = 0;
  // x and y are written only when the point projects inside the port; a point outside still
  // reports success and returns false, leaving x and y untouched.
  const bool inside = loom::view::projectionOf(v).toPixel(worldPt, px, py);
  if (inside) {
    x = static_cast<short>(px);
    y = static_cast<short>(py);
  }
  return report(status, MS::kSuccess, inside);
}

MStatus M3dView::modelViewMatrix(MMatrix& modelView) const {
  const ViewState& v = viewOf(*this);
  // A nonzero drawnWidth means the view has been drawn, so the matrices it drew with are returned;
  // before any draw they are computed from the camera.
  modelView = v.drawnWidth ? v.modelView : loom::view::projectionOf(v).viewMatrix();
  return MS::kSuccess;
}

MStatus M3dView::projectionMatrix(MMatrix& projection) const {
  const ViewState& v = viewOf(*this);
  projection = v.drawnWidth ? v.projection : loom::view::projectionOf(v).projectionMatrix();
  return MS::kSuccess;
}

MStatus M3dView::readDepthMap(unsigned short x, unsigned short y, unsigned int width, unsigned int height,
                              unsigned char* bufferPtr, DepthBufferFormat format) {
  ViewState& v = viewOf(*this);
  if (!bufferPtr || width == 0 || height == 0) return MS::kInvalidParameter;
  // The rectangle must fit inside the port; this is checked before drawing, so a bad request costs
  // no draw.
  if (x + width > static_cast<unsigned>(v.width) || y + height > static_cast<unsigned>(v.height))
    return MS::kFailure;
  ensureDrawn(v);
  if (v.depth.empty()) return MS::kFailure;
  for (unsigned int row = 0; row < height; ++row) {
    for (unsigned int col = 0; col < width; ++col) {
      // The stored depth is laid out in rows of drawnWidth values; the requested rectangle is
      // copied from it row by row into a tightly packed buffer.
      const float d = v.depth[static_cast<std::size_t>(y + row) * static_cast<std::size_t>(v.drawnWidth) + x + col];
      const std::size_t i = static_cast<std::size_t>(row) * width + col;
      // The float format writes four bytes per pixel, so the buffer needs
      // width*height*sizeof(float). Other formats write one byte per pixel, with depth clamped to
      // [0,1] and scaled: 0.5 becomes lround(127.5) = 128.
      if (format == kDepth_Float)
        std::memcpy(bufferPtr + i * sizeof(float), &d, sizeof(float));
      else
        bufferPtr[i] = static_cast<unsigned char>(std::lround(std::clamp(d, 0.0f, 1.0f) * 255.0f));
    }
  }
  return MS::kSuccess;
}

M3dView::RendererName M3dView::getRendererName(MStatus* status) const {
  // The legacyRenderer flag picks the default-quality name; otherwise the view reports Viewport
  // 2.0.
  return report(status, MS::kSuccess, viewOf(*this).legacyRenderer ? kDefaultQualityRenderer : kViewport2Renderer);
}

// GL drawn between beginGL and endGL is recorded like a locator's draw, also outside one (a tool's
// feedback drawn during an event).
MStatus M3dView::beginGL() {
  ViewState& v = viewOf(*this);
  // glDepth counts nesting. Only the outermost beginGL can switch recording on, and only when
  // nothing else already did; glStartedRecording remembers that it did.
  if (v.glDepth++ == 0 && !loom::view::glRecording()) {
    v.glStartedRecording = true;
    loom::view::setGlRecording(true);
  }
  loom::view::recordGl("beginGL");
  return MS::kSuccess;
}

MStatus M3dView::endGL() {
  ViewState& v = viewOf(*this);
  // An endGL without a matching beginGL fails and records nothing.
  if (v.glDepth == 0) return MS::kFailure;
  loom::view::recordGl("endGL");
  // Recording stops only at the outermost end, and only if this view started it; inside a locator
  // draw, begin and end leave recording on.
  if (--v.glDepth == 0 && v.glStartedRecording) {
    v.glStartedRecording = false;
    loom::view::setGlRecording(false);
  }
  return MS::kSuccess;
}

MStatus M3dView::beginXorDrawing(bool, bool, float lineWidth, LineStipplePattern, const MColor&) {
  ViewState& v = viewOf(*this);
  // Xor drawing does not nest: a second begin fails until endXorDrawing.
  if (v.xorDrawing) return MS::kFailure;
  v.xorDrawing = true;
  // The line width is recorded truncated to an integer, so 1.5 is recorded as 1; nothing is
  // recorded when recording is off.
  if (loom::view::glRecording())
    loom::view::recordGl("beginXorDrawing " + std::to_string(static_cast<int>(lineWidth)));
  return MS::kSuccess;
}

MStatus M3dView::endXorDrawing() {
  ViewState& v = viewOf(*this);
  if (!v.xorDrawing) return MS::kFailure;
  v.xorDrawing = false;
  if (loom::view::glRecording()) loom::view::recordGl("endXorDrawing");
  return MS::kSuccess;
}
