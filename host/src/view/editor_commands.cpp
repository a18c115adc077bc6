// The model editors' display settings (modelEditor -displayAppearance, -wireframeOnShaded) and viewFit.
#include <maya/MDagPath.h>

#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "dg/scene.h"
#include "view/framing.h"
#include "view/view_commands.h"
#include "view/views.h"

namespace loom::view {

namespace {

using cmd::HostCall;

// Pairs each -displayAppearance word with its display style. The table is searched both ways: by
// name for an edit and by style for a query.
struct Appearance {
  const char* name;
  M3dView::DisplayStyle style;
};
const Appearance kAppearances[] = {{"smoothShaded", M3dView::kGouraudShaded},
                                   {"flatShaded", M3dView::kFlatShaded},
                                   {"wireframe", M3dView::kWireFrame},
                                   {"points", M3dView::kPoints},
                                   {"boundingBox", M3dView::kBoundingBox}};

// The view of a model editor (a model panel's name), or the active view when none is named.
ViewState* editorView(HostCall& call) {
  // With no object, the active view answers. Otherwise the first object must equal a view's name
  // exactly. An unknown name reports an error and yields null, which modelEditorCommand turns into
  // kFailure.
  if (call.objects().empty()) return &activeView();
  for (ViewState& view : views())
    if (view.name == call.objects()[0]) return &view;
  call.error("Object '" + call.objects()[0] + "' not found.");
  return nullptr;
}

// A query answers only the first of -da or -wos that is set. An edit or a plain call applies the
// flags that are given and returns the view's name.
MStatus modelEditorCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  ViewState* view = editorView(call);
  if (!view) return MS::kFailure;
  if (call.isQuery()) {
    if (args.isFlagSet("da")) {
      // A style with no entry in kAppearances leaves the query's result unset.
      for (const Appearance& a : kAppearances)
        if (a.style == view->style) call.setResult(std::string(a.name));
    } else if (args.isFlagSet("wos")) {
      call.setResult(view->wireframeOnShaded ? 1 : 0);
    } else {
      return call.error("Nothing to query.");
    }
    return MS::kSuccess;
  }
  // Checked before anything changes.
  const Appearance* appearance = nullptr;
  if (args.isFlagSet("da")) {
    // The name is matched exactly, so "Wireframe" is rejected and the view is left untouched.
    const std::string name = args.flagArgumentString("da", 0).asChar();
    for (const Appearance& a : kAppearances)
      if (name == a.name) appearance = &a;
    if (!appearance)
      return call.error("Invalid display appearance '" + name +
                        "': use wireframe, points, boundingBox, smoothShaded or flatShaded.");
  }
  if (appearance) view->style = appearance->style;
  if (args.isFlagSet("wos")) view->wireframeOnShaded = args.flagArgumentBool("wos", 0);
  call.setResult(view->name);
  return MS::kSuccess;
}

// viewFit [-allObjects] [-fitFactor f] [camera]: the camera (the active view's when none is named) moved
// to frame the selection, or everything when nothing is selected.
MStatus viewFitCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  ViewState* view = &activeView();
  MDagPath camera = view->camera;
  // A named object may be a camera transform or its shape; a transform is extended to its shape
  // before the camera check. The view whose size is used is the one looking through that camera,
  // or the active view when none does.
  if (!call.objects().empty()) {
    const std::string name = call.objects()[0];
    dg::Node* node = dg::Scene::get().findByName(name);
    if (!node || !MDagPath::getAPathTo(node->object(), camera)) return call.error("Object '" + name + "' not found.");
    if (!camera.node().hasFn(MFn::kCamera)) camera.extendToShape();
    if (!camera.node().hasFn(MFn::kCamera)) return call.error("'" + name + "' is not a camera.");
    // When several views share the camera, the last one in views() order is used.
    for (ViewState& v : views())
      if (v.camera == camera) view = &v;
  }
  double fit = 1.0;
  if (args.isFlagSet("f")) {
    // The factor must lie in (0, 100]. It divides the perspective distance, so 0.5 doubles how far
    // back the camera stands.
    fit = args.flagArgumentDouble("f", 0);
    if (!(fit > 0.0 && fit <= 100.0)) return call.error("-fitFactor must be greater than 0.");
  }
  MBoundingBox box;
  if (!boxToFrame(args.isFlagSet("all"), box)) return MS::kSuccess;  // an empty scene: nothing to fit
  // The view's width and height give the aspect used to fit the sphere in both directions.
  frameBox(camera, box, view->width, view->height, fit);
  return MS::kSuccess;
}

}  // namespace

// modelEditor accepts -query and -edit. viewFit takes only its two flags and an optional camera
// name.
void installEditorCommands(cmd::CommandRegistry& registry) {
  MSyntax editor = cmd::objectSyntax(0, 1);
  editor.enableQuery();
  editor.enableEdit();
  editor.addFlag("da", "displayAppearance", MSyntax::kString);
  editor.addFlag("wos", "wireframeOnShaded", MSyntax::kBoolean);
  cmd::registerHostCommand(registry, "modelEditor", editor, modelEditorCommand);

  MSyntax fit = cmd::objectSyntax(0, 1);
  fit.addFlag("all", "allObjects");
  fit.addFlag("f", "fitFactor", MSyntax::kDouble);
  cmd::registerHostCommand(registry, "viewFit", fit, viewFitCommand);
}

}  // namespace loom::view
