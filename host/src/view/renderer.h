#pragma once
// Offscreen drawing of the views (OSMesa): meshes shaded with their wireframe, locators through their
// legacy draw or their Viewport 2.0 draw override, and what the current tool context drew during the last
// event. The colour and depth of each draw stay with the view for readDepthMap and snapshots.

#include <functional>
#include <string>

#include <maya/MDrawRegistry.h>
#include <maya/MStatus.h>

#include "view/draw_list.h"

namespace loom::view {

struct ViewState;

// Draws a view at its port size; fails when no GL context can be made.
MStatus drawView(ViewState& view);
// Draws into an offscreen picture of its own (the views' drawings are kept): `draw` runs with the GL context
// current, a width x height port, and nothing else set up; the picture comes back as RGBA, rows bottom
// first. Fails when no GL context can be made.
MStatus drawOffscreen(int width, int height, const std::function<void()>& draw, std::vector<std::uint8_t>& rgba);

// Where the views find the draw-override creator for a node type's classification (the plug-in manager's
// MDrawRegistry installs this). Null finds none.
using DrawOverrideFinder = std::function<MHWRender::MDrawRegistry::DrawOverrideCreator(const std::string&)>;
void setDrawOverrideFinder(DrawOverrideFinder finder);

// What the draw overrides drew in the last draw, one list per object in drawing order.
struct OverrideDraw {
  std::string path;
  DrawList list;
};
const std::vector<OverrideDraw>& lastOverrideDraws();
// How many times each kind of draw ran (tests check that a draw happened).
int drawCount();

// Deletes the draw overrides and their data, and the GL context.
void resetRenderer();

}  // namespace loom::view
