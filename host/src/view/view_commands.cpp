/*
 * Registers the headless host's view and tool commands: choosing and querying tool contexts,
 * feeding synthetic mouse and pen input to the current context, running idle time and timers,
 * setting the active view's size, renderer, origin and camera, redrawing views, and writing the
 * active view to an image file. Arguments are checked before any state changes, and a failed check
 * returns call.error. installViewCommands is handed to cmd::registerCommandFamily through the
 * function-local static in ensureViewCommands, which a namespace-scope initialiser triggers when
 * the library loads. Views are reached only through activeView() and views(); the snapshot command
 * changes the active view's size and camera for one draw and then puts them back.
 */
#include "view/view_commands.h"

#include <cmath>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MPxContext.h>

#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "cmd/ui_registry.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "loom/platform/tablet.h"
#include "view/context_data.h"
#include "view/contexts.h"
#include "view/framing.h"
#include "view/idle.h"
#include "view/image_files.h"
#include "view/renderer.h"
#include "view/views.h"

namespace loom::view {

namespace {

using cmd::HostCall;

MStatus setToolToCommand(HostCall& call) {
  // Exactly one context name is needed; an unknown one fails with the same message as a missing
  // object, and setToolTo's own status is returned.
  if (call.objects().size() != 1) return call.error("a context name is needed.");
  const std::string& name = call.objects()[0];
  if (!findContext(name)) return call.error("Object '" + name + "' not found.");
  return setToolTo(name);
}

MStatus currentCtxCommand(HostCall& call) {
  call.setResult(currentContextName());
  return MS::kSuccess;
}

MSyntax contextInfoSyntax() {
  // contextInfoCommand reads objects()[0] without a size check, relying on this syntax's object
  // count.
  MSyntax syntax = cmd::objectSyntax(1, 1);
  syntax.addFlag("t", "title");
  syntax.addFlag("c", "class");
  syntax.addFlag("ex", "exists");
  syntax.addFlag("i1", "image1");
  syntax.addFlag("i2", "image2");
  syntax.addFlag("i3", "image3");
  return syntax;
}

MStatus contextInfoCommand(HostCall& call) {
  const std::string& name = call.objects()[0];
  const MArgDatabase& args = call.args();
  MPxContext* context = findContext(name);
  // -exists is answered before the lookup is checked, so a missing context gives false rather than
  // an error.
  if (args.isFlagSet("ex")) {
    call.setResult(context != nullptr);
    return MS::kSuccess;
  }
  if (!context) return call.error("Object '" + name + "' not found.");
  // One answer per call, in the order title, class, images; with several image flags the last one
  // set wins, and with no flag the call succeeds with no result.
  if (args.isFlagSet("t")) {
    call.setResult(std::string(context->title().asChar()));
  } else if (args.isFlagSet("c")) {
    call.setResult(contextClass(name));
  } else {
    const char* const flags[] = {"i1", "i2", "i3"};
    // i1 to i3 map to ImageIndex 0 to 2 by position.
    for (int i = 0; i < 3; ++i)
      if (args.isFlagSet(flags[i]))
        call.setResult(std::string(context->image(static_cast<MPxContext::ImageIndex>(i)).asChar()));
  }
  return MS::kSuccess;
}

MSyntax mouseSyntax() {
  MSyntax syntax;
  const char* const actions[][2] = {{"p", "press"}, {"d", "drag"}, {"r", "release"}, {"h", "hold"}, {"m", "move"}};
  // Each action flag carries the x and y of the event.
  for (const auto& action : actions) syntax.addFlag(action[0], action[1], MSyntax::kLong, MSyntax::kLong);
  syntax.addFlag("b", "button", MSyntax::kString);
  syntax.addFlag("sh", "shift");
  syntax.addFlag("ctl", "control");
  syntax.addFlag("pr", "pressure", MSyntax::kDouble);
  return syntax;
}

// A pen's sample at the normalised pressure, as the pen sends one with each move: queued in the tablet
// contexts open on the first device, for whoever polls them. A device without a pressure axis sends 0.
void pushPenSample(double pressure) {
  namespace tablet = loom::platform::tablet;
  // Only the first device is consulted, and pressure is mapped into its axis range: for min 0 and
  // max 1023, a pressure of 0.5 gives lround(511.5) = 512.
  const std::vector<tablet::Device> devices = tablet::devices();
  tablet::Sample sample;
  if (!devices.empty() && devices.front().normalPressure) {
    const tablet::Range range = *devices.front().normalPressure;
    sample.pressure = static_cast<unsigned>(std::lround(range.min + pressure * static_cast<double>(range.max - range.min)));
  }
  // The sample is pushed even when there is no device, left as constructed.
  tablet::pushPacket(sample);
}

MStatus mouseCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const char* const flags[] = {"p", "d", "r", "h", "m"};
  const MouseAction actions[] = {MouseAction::Press, MouseAction::Drag, MouseAction::Release, MouseAction::Hold,
                                 MouseAction::Move};
  // Exactly one action flag is allowed: a second one, or none, is an error.
  int chosen = -1;
  for (int i = 0; i < 5; ++i) {
    if (!args.isFlagSet(flags[i])) continue;
    if (chosen >= 0) return call.error("give one of -press, -drag, -release, -hold and -move.");
    chosen = i;
  }
  if (chosen < 0) return call.error("give one of -press, -drag, -release, -hold and -move.");
  const int x = args.flagArgumentInt(flags[chosen], 0);
  const int y = args.flagArgumentInt(flags[chosen], 1);
  // The bounds are those of short, the type the position is passed as below.
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return call.error("the position is out of range.");
  MEvent::MouseButtonType button = MEvent::kLeftMouse;
  if (args.isFlagSet("b")) {
    const std::string name = args.flagArgumentString("b", 0).asChar();
    if (name == "middle") button = MEvent::kMiddleMouse;
    else if (name == "right") button = MEvent::kRightMouse;
    else if (name != "left") return call.error("unknown button '" + name + "' (left, middle or right).");
  }
  int modifiers = 0;
  if (args.isFlagSet("sh")) modifiers |= MEvent::shiftKey;
  if (args.isFlagSet("ctl")) modifiers |= MEvent::controlKey;
  if (args.isFlagSet("pr")) {
    const double pressure = args.flagArgumentDouble("pr", 0);
    // The test is negated so that NaN is refused as well.
    if (!(pressure >= 0.0 && pressure <= 1.0)) return call.error("-pressure must lie between 0 and 1.");
    // The sample is queued before the event is delivered, so a context that polls the tablet while
    // handling the event finds it.
    pushPenSample(pressure);
  }
  const MStatus status = deliverMouse(actions[chosen], static_cast<short>(x), static_cast<short>(y), button, modifiers);
  if (!status) return call.error("the tool context '" + currentContextName() + "' failed.");
  return MS::kSuccess;
}

MSyntax idleSyntax() {
  MSyntax syntax;
  syntax.addFlag("s", "seconds", MSyntax::kDouble);
  syntax.addFlag("f", "fire");
  return syntax;
}

MStatus idleCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // -1 stands for an absent -seconds when passed to runIdle.
  double seconds = -1.0;
  if (args.isFlagSet("s")) {
    seconds = args.flagArgumentDouble("s", 0);
    if (!(seconds >= 0.0)) return call.error("-seconds must not be negative.");
  }
  // -fire skips the idle run and ignores any -seconds: each live timer callback is fired once at
  // hostClock(), and the result counts the timers fireTimer reports as fired.
  if (args.isFlagSet("f")) {
    int fired = 0;
    for (const dg::CallbackInfo& info : dg::liveCallbacks())
      if (info.kind == "timer" && dg::fireTimer(info.id, hostClock())) ++fired;
    call.setResult(fired);
    return MS::kSuccess;
  }
  call.setResult(runIdle(seconds).timers);
  return MS::kSuccess;
}

MSyntax viewSyntax() {
  MSyntax syntax;
  syntax.addFlag("s", "size", MSyntax::kLong, MSyntax::kLong);
  syntax.addFlag("r", "renderer", MSyntax::kString);
  syntax.addFlag("a", "activate", MSyntax::kLong);
  syntax.addFlag("o", "origin", MSyntax::kLong, MSyntax::kLong);
  syntax.addFlag("c", "camera", MSyntax::kString);
  syntax.enableQuery();
  syntax.enableEdit();
  return syntax;
}

MStatus viewQuery(HostCall& call, ViewState& view) {
  const MArgDatabase& args = call.args();
  // The first set flag, in the order size, renderer, activate, origin, camera, gives the answer;
  // with none, the query has no result.
  if (args.isFlagSet("s")) call.setResult(std::vector<int>{view.width, view.height});
  else if (args.isFlagSet("r")) call.setResult(std::string(view.legacyRenderer ? "legacy" : "vp2"));
  else if (args.isFlagSet("a")) call.setResult(activeViewIndex());
  else if (args.isFlagSet("o")) call.setResult(std::vector<int>{static_cast<int>(view.originX), static_cast<int>(view.originY)});
  else if (args.isFlagSet("c")) call.setResult(std::string(view.camera.partialPathName().asChar()));
  return MS::kSuccess;
}

MStatus viewCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  // A query reads the view that is active now; -activate in a query returns its index rather than
  // switching views.
  if (call.isQuery()) return viewQuery(call, activeView());
  // Everything is checked before anything changes.
  int width = 0, height = 0, index = -1;
  std::string renderer;
  MDagPath camera;
  if (args.isFlagSet("s")) {
    width = args.flagArgumentInt("s", 0);
    height = args.flagArgumentInt("s", 1);
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
      return call.error("the size must be between 1 and 16384 pixels.");
  }
  if (args.isFlagSet("r")) {
    renderer = args.flagArgumentString("r", 0).asChar();
    if (renderer != "vp2" && renderer != "legacy") return call.error("unknown renderer '" + renderer + "' (vp2 or legacy).");
  }
  if (args.isFlagSet("a")) {
    index = args.flagArgumentInt("a", 0);
    if (index < 0 || index >= static_cast<int>(views().size())) return call.error("no view " + std::to_string(index) + ".");
  }
  if (args.isFlagSet("c")) {
    const std::string name = args.flagArgumentString("c", 0).asChar();
    dg::Node* node = dg::Scene::get().findByName(name);
    // The name is found in the scene, and a transform is extended to its shape, so a camera's
    // transform name works; the camera test is repeated after the extension.
    if (!node || !MDagPath::getAPathTo(node->object(), camera)) return call.error("Object '" + name + "' not found.");
    if (!camera.node().hasFn(MFn::kCamera)) camera.extendToShape();
    if (!camera.node().hasFn(MFn::kCamera)) return call.error("'" + name + "' is not a camera.");
  }
  // Activation comes first, so the size, renderer, origin and camera below apply to the newly
  // active view.
  if (index >= 0) setActiveView(index);
  ViewState& view = activeView();
  if (width > 0) {
    view.width = width;
    view.height = height;
    // A view without a window keeps only the numbers.
    if (view.window) platform::setWindowSize(view.window, width, height);
  }
  if (!renderer.empty()) view.legacyRenderer = renderer == "legacy";
  if (args.isFlagSet("o")) {
    view.originX = args.flagArgumentInt("o", 0);
    view.originY = args.flagArgumentInt("o", 1);
    if (view.window) platform::setWindowOrigin(view.window, view.originX, view.originY);
  }
  if (camera.isValid()) view.camera = camera;
  return MS::kSuccess;
}

MSyntax snapshotSyntax() {
  MSyntax syntax;
  syntax.addFlag("f", "file", MSyntax::kString);
  syntax.addFlag("w", "width", MSyntax::kLong);
  syntax.addFlag("h", "height", MSyntax::kLong);
  syntax.addFlag("fr", "frame");
  syntax.addFlag("fa", "frameAll");
  return syntax;
}

// loomSnapshot -file name.png: the active view drawn into an image file (its format from the extension).
// -frame frames the selection (everything when nothing is selected), -frameAll everything, for this
// picture only: the camera is put back after.
MStatus snapshotCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (!args.isFlagSet("f")) return call.error("-file is needed.");
  const std::string file = args.flagArgumentString("f", 0).asChar();
  const std::string format = imageFormatOf(file);
  if (format.empty())
    return call.error("cannot tell the image format of '" + file + "' from its extension: use " +
                      imageFormatsText() + ".");
  ViewState& view = activeView();
  // Width and height each default to the active view's size, independently.
  const int width = args.isFlagSet("w") ? args.flagArgumentInt("w", 0) : view.width;
  const int height = args.isFlagSet("h") ? args.flagArgumentInt("h", 0) : view.height;
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    return call.error("the size must be between 1 and 16384 pixels.");
  // -frameAll implies framing; it changes only what boxToFrame gathers.
  const bool frame = args.isFlagSet("fr") || args.isFlagSet("fa");
  // The pose and the change count are saved before framing, so both can be put back after the
  // draw; restoring the count undoes what the temporary camera move added to it.
  const CameraPose pose = poseOf(view.camera);
  const std::uint64_t changes = dg::Scene::get().changeCount();
  MBoundingBox box;
  // When boxToFrame finds nothing, no framing happens, though the pose is still put back. Framing
  // uses the picture's size, not the view's.
  if (frame && boxToFrame(args.isFlagSet("fa"), box)) frameBox(view.camera, box, width, height, 1.0);
  // The requested size stands in for the view's during the draw and is restored before the status
  // is looked at, so a failed draw leaves the view's size as it was.
  const int keptWidth = view.width, keptHeight = view.height;
  view.width = width;
  view.height = height;
  MStatus status = drawView(view);
  view.width = keptWidth;
  view.height = keptHeight;
  if (frame) {
    setPose(view.camera, pose);
    dg::Scene::get().restoreChangeCount(changes);
  }
  if (!status) return call.error("the view could not be drawn.");
  // The image is what drawView kept with the view, at its drawn size.
  if (!writeImage(file, format, view.drawnWidth, view.drawnHeight, view.color))
    return call.error("could not write '" + file + "'.");
  call.setResult(file);
  return MS::kSuccess;
}

MSyntax refreshSyntax() {
  MSyntax syntax;
  syntax.addFlag("f", "force");
  syntax.addFlag("cv", "currentView");
  return syntax;
}

MStatus refreshCommand(HostCall& call) {
  // -currentView returns drawView's status with no message; otherwise drawing stops at the first
  // view that fails.
  if (call.args().isFlagSet("cv")) return drawView(activeView());
  for (ViewState& view : views()) {
    const MStatus status = drawView(view);
    if (!status) return call.error("the view could not be drawn.");
  }
  return MS::kSuccess;
}

MSyntax tumbleCtxSyntax() {
  MSyntax syntax = cmd::objectSyntax(0, 1);
  syntax.addFlag("lt", "localTumble", MSyntax::kLong);
  return syntax;
}

// The tumble tool's settings; the headless host does not tumble.
MStatus tumbleCtxCommand(HostCall& call) {
  // Without an object, the default tumble context is used; the named context must also belong to
  // the tumbleContext class.
  const std::string name = call.objects().empty() ? "tumbleContext" : call.objects()[0];
  MPxContext* context = findContext(name);
  if (!context || contextClass(name) != "tumbleContext") return call.error("Object '" + name + "' not found.");
  // A reference into the context's settings, so the value set below stays with the context.
  int& localTumble = ContextAccess::data(*context).settings["localTumble"];
  const MArgDatabase& args = call.args();
  if (call.isQuery()) {
    // A query without -localTumble succeeds with no result.
    if (args.isFlagSet("lt")) call.setResult(localTumble);
    return MS::kSuccess;
  }
  if (args.isFlagSet("lt")) {
    const int value = args.flagArgumentInt("lt", 0);
    if (value < 0 || value > 2) return call.error("-localTumble takes 0, 1 or 2.");
    localTumble = value;
  }
  call.setResult(name);
  return MS::kSuccess;
}

// Lets the UI's deletion of a toolContext item delete the context, reporting deleteContext's
// result as a bool.
bool deleteToolContext(const std::string& name) { return bool(deleteContext(name)); }

void installViewCommands(cmd::CommandRegistry& registry) {
  cmd::registerHostCommand(registry, "setToolTo", cmd::objectSyntax(1, 1), setToolToCommand);
  cmd::registerHostCommand(registry, "currentCtx", MSyntax(), currentCtxCommand);
  cmd::registerHostCommand(registry, "contextInfo", contextInfoSyntax(), contextInfoCommand);
  cmd::registerHostCommand(registry, "loomMouse", mouseSyntax(), mouseCommand);
  cmd::registerHostCommand(registry, "loomIdle", idleSyntax(), idleCommand);
  cmd::registerHostCommand(registry, "loomView", viewSyntax(), viewCommand);
  cmd::registerHostCommand(registry, "loomSnapshot", snapshotSyntax(), snapshotCommand);
  cmd::registerHostCommand(registry, "refresh", refreshSyntax(), refreshCommand);
  cmd::registerHostCommand(registry, "tumbleCtx", tumbleCtxSyntax(), tumbleCtxCommand);
  cmd::setUiDeleteHook("toolContext", deleteToolContext);
  installEditorCommands(registry);
  installUvSnapshotCommand(registry);
}

// Linked into the shared host library whole, this registers the family there without anyone calling it.
const bool registeredAtLoad = ensureViewCommands();

}  // namespace

bool ensureViewCommands() {
  // A function-local static is initialised only once, so however often this runs,
  // installViewCommands is handed to registerCommandFamily once; the comma expression makes that
  // registration yield true.
  static const bool registered = (cmd::registerCommandFamily(installViewCommands), true);
  return registered;
}

}  // namespace loom::view
