/*
 * Collects every scene-command installer into one family and builds the state a new scene starts
 * from. The family is registered with the command layer once, through a function-local static that
 * a namespace-scope constant triggers at load. newScene empties the dg scene, the selection, the
 * undo queue and the display state. It then makes the cameras, initialShadingGroup and the
 * viewPanes layout, and runs the added NewSceneSteps in the order they were added. Last, it
 * records the names of the live nodes as default names and marks the scene saved. The names and
 * steps are function-local statics, so they are built on first use, even from another file's
 * static initializer.
 */
#include "scenecmds/scene_commands.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>

#include "api/selection_state.h"
#include "cmd/host_state.h"
#include "dg/builtins.h"
#include "dg/scene.h"
#include "scenecmds/construction_history.h"
#include "scenecmds/scene_files.h"
#include "scenecmds/scene_names.h"

namespace loom::scenecmds {

namespace {

// Rebuilt by each newScene from the nodes alive at its end; read through defaultNodeNames.
std::set<std::string>& defaultNames() {
  static std::set<std::string> names;
  return names;
}

std::vector<NewSceneStep>& newSceneSteps() {
  static std::vector<NewSceneStep> steps;
  return steps;
}

// Null when the type name is not registered or creation fails; a null parent makes a node with no
// parent.
dg::Node* makeNamed(const char* type, const std::string& name, dg::Node* parent) {
  dg::NodeType* t = dg::TypeRegistry::instance().find(type);
  dg::Creation made;
  if (!t || !dg::createNode(*t, parent, name, true, made)) return nullptr;
  return made.node.get();
}

// A missing attribute is skipped, so a node type without one of the camera attributes still gets
// the rest.
void setNumber(dg::Node& node, const char* attr, double value) {
  const dg::Attribute* a = node.findAttribute(attr);
  if (!a) return;
  dg::Value v;
  v.set = true;
  v.number = value;
  dg::writeValue(node, dg::pathOf(a), v);
}

// The four cameras every scene starts with: a camera shape under a transform, placed where the host puts
// them (persp looking at the origin from above and to the side; top, front and side orthographic).
void makeDefaultCameras() {
  struct Camera {
    const char* name;
    double t[3];
    double r[3];  // degrees
    bool ortho;
  };
  const Camera cameras[] = {{"persp", {28, 21, 28}, {-27.938, 45, 0}, false},
                            {"top", {0, 1000.1, 0}, {-90, 0, 0}, true},
                            {"front", {0, 0, 1000.1}, {0, 0, 0}, true},
                            {"side", {1000.1, 0, 0}, {0, 90, 0}, true}};
  const char* const tNames[3] = {"translateX", "translateY", "translateZ"};
  const char* const rNames[3] = {"rotateX", "rotateY", "rotateZ"};
  // The table holds degrees and the attributes take radians: -90 becomes about -1.5708.
  constexpr double kDegrees = 3.14159265358979323846 / 180.0;
  for (const Camera& c : cameras) {
    dg::Node* transform = makeNamed("transform", c.name, nullptr);
    // A failed transform skips its shape too; a failed shape still leaves the transform placed.
    if (!transform) continue;
    dg::Node* shape = makeNamed("camera", std::string(c.name) + "Shape", transform);
    for (int i = 0; i < 3; ++i) {
      setNumber(*transform, tNames[i], c.t[i]);
      setNumber(*transform, rNames[i], c.r[i] * kDegrees);
    }
    if (shape) {
      setNumber(*shape, "orthographic", c.ortho ? 1.0 : 0.0);
      setNumber(*shape, "centerOfInterest", c.ortho ? 1000.1 : 44.82186966202994);
    }
  }
}

// The main window's pane layout, holding the four model panels, as scripts find them
// ("paneLayout -q -pane1 viewPanes").
void makeViewPanes() {
  // The -ex guard makes a second new scene keep the layout already made instead of adding another.
  // The two false arguments to MGlobal::executeCommand turn off echoing and undo.
  MGlobal::executeCommand(
      "if (!`paneLayout -ex viewPanes`) {"
      " window -vis 0 loomMainWindow;"
      " paneLayout -cn \"quad\" -p1 \"modelPanel4\" -p2 \"modelPanel1\" -p3 \"modelPanel2\" -p4 \"modelPanel3\" viewPanes;"
      " setParent -top; }",
      false, false);
}

}  // namespace

// Each installer adds only its own commands; installHistoryCommands is declared in
// construction_history.h.
void installSceneCommands(cmd::CommandRegistry& registry) {
  installNodeCommands(registry);
  installListCommands(registry);
  installAttributeCommands(registry);
  installTransformCommands(registry);
  installSetCommands(registry);
  installSelectCommands(registry);
  installDisplayCommands(registry);
  installUnitCommands(registry);
  installPrimitiveCommands(registry);
  installFileCommands(registry);
  installMeshQueryCommands(registry);
  installHistoryCommands(registry);
}

bool ensureSceneCommands() {
  // The comma expression registers during the one initialization of the local static; later calls
  // only return the stored true.
  static const bool registered = (cmd::registerCommandFamily(installSceneCommands), true);
  return registered;
}

namespace {
// Linked into the shared host library whole, this registers the family there without anyone calling it.
const bool registeredAtLoad = ensureSceneCommands();
}  // namespace

MSyntax objectsWith(std::initializer_list<std::pair<const char*, const char*>> flags) {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects);
  for (const auto& [s, l] : flags) syntax.addFlag(s, l);
  return syntax;
}

void addNewSceneStep(NewSceneStep step) {
  // Null steps are dropped, so newScene can call each stored step without checking.
  if (step) newSceneSteps().push_back(step);
}

void newScene() {
  dg::resetScene();
  api::resetSelectionState();
  // Flushed after the reset, so undo cannot step back across the new scene into the one that was
  // emptied.
  cmd::hostState().undoQueue().flush();
  resetDisplayState();
  makeDefaultCameras();
  dg::Node* shading = makeNamed("shadingEngine", "initialShadingGroup", nullptr);
  (void)shading;
  makeViewPanes();
  // Steps run after the built-in defaults exist, so a step can find the cameras and panels by
  // name.
  for (NewSceneStep step : newSceneSteps()) step();
  // Gathered after the steps, so the nodes a step made count as defaults too; dead nodes are left
  // out.
  std::set<std::string>& defaults = defaultNames();
  defaults.clear();
  for (const dg::NodePtr& n : dg::Scene::get().nodes())
    if (n->alive) defaults.insert(n->name);
  // Marked last, so making the default nodes does not leave the scene reported as modified.
  markSceneSaved();
}

const std::set<std::string>& defaultNodeNames() { return defaultNames(); }

}  // namespace loom::scenecmds
