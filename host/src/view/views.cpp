/*
 * Keeps one process-wide list of four views, each named after a model panel and holding its own
 * camera, and tracks which view is active. Every accessor goes through ensureViews. It fills the
 * list on first use and remakes default cameras whenever the active view's camera path is no
 * longer valid, as after a new scene. projectionOf caches each view's projection, keyed by the
 * scene epoch, the camera's node serials and the port size, so repeated projections skip reading
 * the camera. resetViews empties the list, so the next access builds it again.
 */
#include "view/views.h"

#include <cmath>

#include <maya/MFnCamera.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>

#include "dg/node.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "view/view_commands.h"
#include "view/contexts.h"
#include "view/renderer.h"

namespace loom::view {

namespace {

// The single store behind every accessor; legacyDefault is copied into each view when the view is
// made and again when setDefaultLegacyRenderer runs.
struct ViewRegistry {
  std::vector<ViewState> views;
  int active = 0;
  bool legacyDefault = false;
};

// A function-local static, so the registry is built on first use.
ViewRegistry& registry() {
  static ViewRegistry r;
  return r;
}

struct DefaultCamera {
  const char* name;
  MPoint eye;
  MVector direction;
  MVector up;
  bool ortho;
};

// Kept in the same order as kPanels in ensureViews, because view i takes kDefaults[i]; modelPanel4
// therefore looks through persp.
const DefaultCamera kDefaults[] = {
    {"persp", MPoint(28.0, 21.0, 28.0), MVector(-28.0, -21.0, -28.0), MVector(0.0, 1.0, 0.0), false},
    {"top", MPoint(0.0, 1000.1, 0.0), MVector(0.0, -1.0, 0.0), MVector(0.0, 0.0, -1.0), true},
    {"front", MPoint(0.0, 0.0, 1000.1), MVector(0.0, 0.0, -1.0), MVector(0.0, 1.0, 0.0), true},
    {"side", MPoint(1000.1, 0.0, 0.0), MVector(-1.0, 0.0, 0.0), MVector(0.0, 1.0, 0.0), true},
};

// The scene's camera of that name (a new scene may have made it already), else a new one.
MDagPath makeCamera(const DefaultCamera& wanted) {
  // Looks up the shape name (for example "perspShape"), so a camera the scene already holds is
  // reused rather than made twice.
  dg::Node* existing = dg::Scene::get().findByName(std::string(wanted.name) + "Shape");
  if (existing && existing->alive && existing->hasFn(MFn::kCamera)) {
    MDagPath path;
    MDagPath::getAPathTo(existing->object(), path);
    return path;
  }
  MFnCamera fn;
  MStatus status;
  MObject transform = fn.create(MObject::kNullObj, &status);
  // On failure an invalid path comes back, so the view still has no camera and ensureViews tries
  // again on a later access.
  if (!status) return MDagPath();
  MFnDependencyNode(transform).setName(wanted.name);
  fn.setName(MString(wanted.name) + "Shape");
  const double hfa = fn.horizontalFilmAperture();
  const double vfa = fn.verticalFilmAperture();
  fn.set(wanted.eye, wanted.direction, wanted.up, fn.horizontalFieldOfView(), hfa / vfa);
  fn.setIsOrtho(wanted.ortho);
  // The center of interest is the eye-to-origin distance; for persp, (-28,-21,-28) has length
  // sqrt(2009), about 44.8.
  fn.setCenterOfInterest(wanted.direction.length());
  if (wanted.ortho) fn.setOrthoWidth(30.0);
  MDagPath path;
  fn.getPath(path);
  return path;
}

void ensureViews() {
  ViewRegistry& r = registry();
  // Views are made only while the list is empty; origins step by 20 pixels, giving 100, 120, 140
  // and 160.
  if (r.views.empty()) {
    static const char* kPanels[] = {"modelPanel4", "modelPanel1", "modelPanel2", "modelPanel3"};
    for (int i = 0; i < 4; ++i) {
      ViewState v;
      v.name = kPanels[i];
      v.legacyRenderer = r.legacyDefault;
      v.originX = 100 + 20 * i;
      v.originY = 100 + 20 * i;
      r.views.push_back(v);
    }
  }
  // Only the active view's camera is tested, but makeDefaultCameras then refills every view whose
  // camera is invalid.
  if (!r.views[static_cast<std::size_t>(r.active)].camera.isValid()) makeDefaultCameras();
}

}  // namespace

std::vector<ViewState>& views() {
  ensureViews();
  return registry().views;
}

// Calls views() first, so the list exists before active is used as an index.
ViewState& activeView() { return views()[static_cast<std::size_t>(registry().active)]; }
int activeViewIndex() {
  ensureViews();
  return registry().active;
}

void setActiveView(int index) {
  // An index out of range is ignored and the active view stays as it was.
  if (index >= 0 && index < static_cast<int>(views().size())) registry().active = index;
}

ViewState& viewOf(const M3dView& view) {
  std::vector<ViewState>& all = views();
  const int i = view.loomIndex();
  // An index outside the list falls back to the active view.
  return i >= 0 && i < static_cast<int>(all.size()) ? all[static_cast<std::size_t>(i)] : activeView();
}

namespace {

std::uint64_t serialOf(const MObject& object) {
  const dg::Node* node = dg::nodeOf(object);
  // A null node gives 0, the same key as having no camera.
  return node ? node->serial : 0;
}

}  // namespace

// A tool projects dozens of points per mouse event (a brush ring, a pick's refinements); reading the camera's
// plugs each time cost microseconds a point, so the projection is read once per change of the scene.
Projection projectionOf(const ViewState& view) {
  ViewState::ProjectionCache& cache = view.projectionCache;
  const bool hasCamera = view.camera.isValid();
  const std::uint64_t shape = hasCamera ? serialOf(view.camera.node()) : 0;
  const std::uint64_t transform = hasCamera ? serialOf(view.camera.transform()) : 0;
  // All six keys must match: any epoch change, a different or reparented camera, or a resize
  // forces a fresh read.
  if (cache.valid && cache.epoch == dg::Scene::get().epoch() && cache.cameraShape == shape &&
      cache.cameraTransform == transform && cache.width == view.width && cache.height == view.height)
    return cache.projection;

  Lens lens;
  MMatrix world;
  // Without a valid camera, world stays the identity and lens keeps its default members.
  MFnCamera fn(view.camera);
  if (view.camera.isValid()) {
    world = view.camera.inclusiveMatrix();
    lens.ortho = fn.isOrtho();
    lens.horizontalFov = fn.horizontalFieldOfView();
    lens.orthoWidth = fn.orthoWidth();
    lens.nearClip = fn.nearClippingPlane();
    lens.farClip = fn.farClippingPlane();
  }
  // Keyed after the reads: pulling the camera's matrices may itself move the epoch.
  cache = {true, dg::Scene::get().epoch(), shape, transform, view.width, view.height,
           Projection(world, lens, view.width, view.height)};
  return cache.projection;
}

void viewToScreen(const ViewState& view, int x, int y, long& sx, long& sy) {
  sx = view.originX + x;
  // View rows count up from the bottom and screen rows down from the top; with height 480 and
  // origin (100,100), view pixel (0,0) lands at screen (100,579).
  sy = view.originY + (view.height - 1 - y);
}

void setDefaultLegacyRenderer(bool legacy) {
  registry().legacyDefault = legacy;
  // Views that already exist switch as well, not only views made later.
  for (ViewState& v : registry().views) v.legacyRenderer = legacy;
}

void makeDefaultCameras() {
  ViewRegistry& r = registry();
  // Capped at four because kDefaults has four entries.
  for (std::size_t i = 0; i < r.views.size() && i < 4; ++i)
    if (!r.views[i].camera.isValid()) r.views[i].camera = makeCamera(kDefaults[i]);
}

void resetViews() {
  // The commands stay registered and contexts and renderer state are cleared; the views are
  // rebuilt on the next access.
  ensureViewCommands();
  resetContexts();
  resetRenderer();
  registry().views.clear();
  registry().active = 0;
}

}  // namespace loom::view
