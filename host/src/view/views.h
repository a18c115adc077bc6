#pragma once
// The views of the running host: four, one per default camera (persp, top, front, side), the first active.
// Each has a port size, a window (a platform handle at a screen origin), a renderer and the images of its
// last draw. The default cameras are made in the scene the first time a view is asked for, and again when
// the scene no longer holds the camera of the active view (a new scene).

#include <cstdint>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MMatrix.h>

#include "view/projection.h"

struct HWND__;

namespace loom::view {

struct ViewState {
  std::string name;  // the model panel's name
  MDagPath camera;   // the camera shape
  int width = 640;
  int height = 480;
  HWND__* window = nullptr;
  long originX = 100;
  long originY = 100;
  bool legacyRenderer = false;
  M3dView::DisplayStyle style = M3dView::kGouraudShaded;  // modelEditor -displayAppearance
  bool wireframeOnShaded = false;                         // modelEditor -wireframeOnShaded
  int glDepth = 0;
  bool glStartedRecording = false;
  bool xorDrawing = false;
  int refreshCount = 0;
  // The last draw: its size, matrices, colour (RGBA, rows bottom first) and depth.
  int drawnWidth = 0;
  int drawnHeight = 0;
  MMatrix modelView;
  MMatrix projection;
  std::vector<std::uint8_t> color;
  std::vector<float> depth;
  // The projection as last read from the camera, reused until the scene changes (see projectionOf).
  struct ProjectionCache {
    bool valid = false;
    std::uint64_t epoch = 0;
    std::uint64_t cameraShape = 0;  // node serials: a different camera, or the same one reparented
    std::uint64_t cameraTransform = 0;
    int width = 0;
    int height = 0;
    Projection projection;
  };
  mutable ProjectionCache projectionCache;
};

// The views, with the default cameras made when needed.
std::vector<ViewState>& views();
ViewState& activeView();
int activeViewIndex();
void setActiveView(int index);
// The view behind an M3dView (the active one for a default-made M3dView).
ViewState& viewOf(const M3dView& view);

// The projection of a view through its camera now.
Projection projectionOf(const ViewState& view);
// The screen position of a view pixel (Windows counts rows from the top of the window).
void viewToScreen(const ViewState& view, int x, int y, long& sx, long& sy);

// Whether new views use the legacy renderer (the `loomView -renderer` setting and tests).
void setDefaultLegacyRenderer(bool legacy);

// Makes the default camera of each view whose camera is gone (a new scene calls this;
// the views call it themselves when their camera has gone).
void makeDefaultCameras();
// Forgets the views, contexts and draw state: a test's fresh start (the scene is the caller's).
void resetViews();

}  // namespace loom::view
