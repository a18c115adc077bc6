#pragma once
// M3dView: a 3D view (a model panel's viewport). The host has four, one per default camera (persp, top,
// front, side); the first is the active one unless a test or `loomView -activate` picks another.
//
// View coordinates are pixels of the port, x to the right and y upwards from the bottom row, as in the
// host. Pixel (x, y) covers [x, x + 1) x [y, y + 1); viewToWorld casts through its centre (x + 0.5,
// y + 0.5), where the rasteriser samples it, so that readDepthMap(x, y) answers for the same ray.
// worldToView gives the pixel a point falls in (floor of its window position).

#include <maya/MColor.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

class MDagPath;
class MMatrix;
class MPoint;
class MVector;

// The native window handle: the platform layer's HWND.
struct HWND__;
typedef HWND__* MNativeWindowHdl;
// The view's widget; the headless host has none of its own and hands out the window handle.
typedef void* QWidgetPtr;

class M3dView {
 public:
  // The host's main window; fails (null) in batch mode, which has no windows.
  static MNativeWindowHdl applicationShell(MStatus* ReturnStatus = NULL);

  enum DisplayStyle { kBoundingBox, kFlatShaded, kGouraudShaded, kWireFrame, kPoints };
  enum DisplayStatus {
    kActive,
    kLive,
    kDormant,
    kInvisible,
    kHilite,
    kTemplate,
    kActiveTemplate,
    kActiveComponent,
    kLead,
    kIntermediateObject,
    kActiveAffected,
    kNoStatus
  };
  enum DepthBufferFormat { kDepth_8 = 0, kDepth_Float };
  enum LineStipplePattern { kStippleNone, kStippleDashed };

  M3dView();
  ~M3dView();
  M3dView(const M3dView&) = default;
  M3dView& operator=(const M3dView&) = default;

  static M3dView active3dView(MStatus* ReturnStatus = NULL);
  static unsigned int numberOf3dViews();
  static MStatus get3dView(unsigned int index, M3dView& view);

  // The view's camera (the path of the camera shape).
  MStatus getCamera(MDagPath& camera);
  MStatus setCamera(MDagPath& camera);

  // Draws the view again (the headless host draws offscreen; `all` draws every view).
  MStatus refresh(bool all = false, bool force = false);
  MStatus refresh(bool all, bool force, bool offscreen);

  int portWidth(MStatus* ReturnStatus = NULL) const;
  int portHeight(MStatus* ReturnStatus = NULL) const;
  MNativeWindowHdl window(MStatus* ReturnStatus = NULL);
  QWidgetPtr widget(MStatus* ReturnStatus = NULL) const;
  bool isVisible(MStatus* ReturnStatus = NULL) const;
  DisplayStyle displayStyle(MStatus* ReturnStatus = NULL) const;

  // The ray through a pixel: a point on the near clip plane and the unit direction into the scene.
  MStatus viewToWorld(short x_pos, short y_pos, MPoint& worldPt, MVector& worldVector) const;
  // The ray through a pixel as its points on the near and far clip planes.
  MStatus viewToWorld(short x_pos, short y_pos, MPoint& nearClipPt, MPoint& farClipPt) const;
  // The ray in the object space of `localMatrixInverse` (the inverse of an object's world matrix).
  MStatus viewToObjectSpace(short x_pos, short y_pos, const MMatrix& localMatrixInverse, MPoint& oPt,
                            MVector& oVector) const;
  // The pixel a world point projects to; false outside the port or at or behind the camera.
  bool worldToView(const MPoint& worldPt, short& x_pos, short& y_pos, MStatus* ReturnStatus = NULL) const;

  // The OpenGL matrices of the last draw, in the host's row-vector form (the same 16 numbers GL holds).
  MStatus modelViewMatrix(MMatrix& modelView) const;
  MStatus projectionMatrix(MMatrix& projection) const;

  // Reads the depth buffer of the last draw, rows bottom first: one float (0 near .. 1 far, 1 where nothing
  // was drawn) or one byte (scaled to 0..255) per pixel. Fails when the rectangle leaves the port.
  MStatus readDepthMap(unsigned short x, unsigned short y, unsigned int width, unsigned int height,
                       unsigned char* bufferPtr, DepthBufferFormat depthMapPrecision);

  // The renderer drawing this view: Viewport 2.0 by default, the default-quality (legacy) one when a view is
  // switched to it.
  enum RendererName { kDefaultQualityRenderer, kHighQualityRenderer, kViewport2Renderer, kExternalRenderer };
  RendererName getRendererName(MStatus* ReturnStatus) const;

  // Bracket legacy OpenGL drawing into the view; they nest, and endGL without beginGL fails.
  MStatus beginGL();
  MStatus endGL();
  MStatus beginXorDrawing(bool drawOrthographic = true, bool disableDepthTesting = true, float lineWidth = 1.0f,
                          LineStipplePattern stipplePattern = kStippleNone,
                          const MColor& lineColor = MColor(1.0f, 1.0f, 1.0f));
  MStatus endXorDrawing();

  // The view's index among the views (for the host's own code).
  int loomIndex() const { return index_; }
  explicit M3dView(int loomIndex) : index_(loomIndex) {}

 private:
  int index_ = -1;
};
