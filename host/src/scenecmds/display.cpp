// Display settings the scripts set and read back: polyOptions (per mesh), tumbleCtx -localTumble, and
// isolateSelect (per model panel). Nothing is drawn from them here; they are stored and answered.
#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "cmd/host_command.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// One polyOptions flag: its type picks how a set call reads the argument and what a query returns;
// kNoArg flags are registered but never stored or answered.
struct PolyOption {
  const char* shortName;
  const char* longName;
  MSyntax::MArgType type;
};

// A single table both registers the polyOptions flags and drives the query and set loops, so a
// flag added here is parsed and handled in both places.
const std::vector<PolyOption>& polyOptionFlags() {
  static const std::vector<PolyOption> flags = {
      {"dn", "displayNormal", MSyntax::kBoolean},       {"dt", "displayTriangle", MSyntax::kBoolean},
      {"db", "displayBorder", MSyntax::kBoolean},       {"dv", "displayVertex", MSyntax::kBoolean},
      {"duv", "displayUVs", MSyntax::kBoolean},         {"cs", "colorShadedDisplay", MSyntax::kBoolean},
      {"cm", "colorMaterialChannel", MSyntax::kString}, {"bc", "backCulling", MSyntax::kBoolean},
      {"sn", "sizeNormal", MSyntax::kDouble},           {"ao", "activeObjects", MSyntax::kNoArg},
      {"gl", "global", MSyntax::kNoArg}};
  return flags;
}

// Per node, by its serial number (a deleted and restored node keeps it), flag long name -> value.
std::map<std::uint64_t, std::map<std::string, mel::Value>>& polyOptionValues() {
  static std::map<std::uint64_t, std::map<std::string, mel::Value>> values;
  return values;
}

// Resolves every name, or the selection when none is given, to its mesh shape first, so one bad
// name fails the whole call before any value changes; a component name counts as its object.
MStatus polyOptionsCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  std::vector<std::string> names = objectsOrSelection(call.objects());
  std::vector<dg::Node*> nodes;
  for (const std::string& name : names) {
    ComponentRange range;
    dg::Node* node = findNode(splitComponent(name, range) ? range.object : name);
    dg::Node* shape = node ? shapeOf(*node, MFn::kMesh) : nullptr;
    if (!shape) return call.error("No mesh matches name: " + name);
    nodes.push_back(shape);
  }
  // -global lets the call go on with no mesh: a query then answers 0 for a number flag or an empty
  // list for a string flag, and a set stores nothing.
  if (nodes.empty() && !args.isFlagSet("gl")) return call.error("No mesh given and nothing selected");
  if (call.isQuery()) {
    for (const PolyOption& f : polyOptionFlags()) {
      // Only the first data flag set, in table order, is answered; the loop returns after it.
      if (!args.isFlagSet(f.shortName) || f.type == MSyntax::kNoArg) continue;
      std::vector<std::string> out;
      for (dg::Node* n : nodes) {
        auto& stored = polyOptionValues()[n->serial];
        auto it = stored.find(f.longName);
        // A value never set reads as an empty string for colorMaterialChannel and as 0 for the
        // others.
        out.push_back(it == stored.end() ? (f.type == MSyntax::kString ? "" : "0") : it->second.asString());
      }
      if (f.type == MSyntax::kString) call.setResult(mel::Value(out));
      else call.setResult(out.empty() ? mel::Value(0) : mel::Value(mel::Value(out[0]).asInt()));
      return MS::kSuccess;
    }
    return call.error("Nothing to query");
  }
  // Whole per-node maps are copied before and after, so undo and redo restore every flag of each
  // mesh, not only those this call named.
  auto before = std::make_shared<std::map<std::uint64_t, std::map<std::string, mel::Value>>>();
  auto after = std::make_shared<std::map<std::uint64_t, std::map<std::string, mel::Value>>>();
  // operator[] makes an empty map for a mesh never set, so undoing its first setting leaves it
  // with no stored values.
  for (dg::Node* n : nodes) (*before)[n->serial] = polyOptionValues()[n->serial];
  for (const PolyOption& f : polyOptionFlags()) {
    if (!args.isFlagSet(f.shortName) || f.type == MSyntax::kNoArg) continue;
    mel::Value v = f.type == MSyntax::kString   ? mel::Value(std::string(args.flagArgumentString(f.shortName, 0).asChar()))
                   : f.type == MSyntax::kDouble ? mel::Value(args.flagArgumentDouble(f.shortName, 0))
                                                : mel::Value(args.flagArgumentBool(f.shortName, 0) ? 1 : 0);
    // Each given flag gets one value, written to every mesh in the list.
    for (dg::Node* n : nodes) polyOptionValues()[n->serial][f.longName] = v;
  }
  for (dg::Node* n : nodes) (*after)[n->serial] = polyOptionValues()[n->serial];
  call.setUndo(
      [before] {
        for (const auto& [serial, values] : *before) polyOptionValues()[serial] = values;
      },
      [after] {
        for (const auto& [serial, values] : *after) polyOptionValues()[serial] = values;
      });
  return MS::kSuccess;
}

// tumbleCtx -localTumble values by context name; changes to them are not recorded for undo.
std::map<std::string, int>& localTumble() {
  static std::map<std::string, int> values;
  return values;
}

MStatus tumbleCtxCommand(HostCall& call) {
  // With no object the default context name is used; e.g. tumbleCtx -e -lt 1 stores 1 under
  // tumbleContext and returns "tumbleContext".
  const std::string context = call.objects().empty() ? "tumbleContext" : call.objects()[0];
  if (call.isQuery()) {
    if (!call.args().isFlagSet("lt")) return call.error("Nothing to query");
    auto it = localTumble().find(context);
    // A context never set answers 0.
    call.setResult(mel::Value(it == localTumble().end() ? 0 : it->second));
    return MS::kSuccess;
  }
  if (call.args().isFlagSet("lt")) localTumble()[context] = call.args().flagArgumentInt("lt", 0);
  call.setResult(mel::Value(context));
  return MS::kSuccess;
}

// isolateSelect state of one panel: the on/off switch and the object names it isolates, kept
// sorted and without duplicates by the set.
struct Isolation {
  bool state = false;
  std::set<std::string> members;
};

std::map<std::string, Isolation>& isolations() {
  static std::map<std::string, Isolation> panels;
  return panels;
}

MStatus isolateSelectCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (call.objects().empty()) return call.error("A model panel is needed");
  // The last object names the panel, and operator[] makes an entry for any name, so a query on an
  // unknown panel answers 0 or an empty list rather than failing.
  const std::string panel = call.objects().back();
  Isolation& iso = isolations()[panel];
  if (call.isQuery()) {
    if (args.isFlagSet("s")) call.setResult(mel::Value(iso.state ? 1 : 0));
    else call.setResult(mel::Value(std::vector<std::string>(iso.members.begin(), iso.members.end())));
    return MS::kSuccess;
  }
  // Copies of the whole entry before and after let undo and redo put back state and members
  // together.
  const Isolation before = iso;
  if (args.isFlagSet("s")) iso.state = args.flagArgumentBool("s", 0);
  if (args.isFlagSet("ado")) {
    const std::string name = args.flagArgumentString("ado", 0).asChar();
    // Only a name that resolves to a node may be added; -removeDagObject takes any name, and one
    // not in the set changes nothing.
    if (!findNode(name)) return call.error("No object matches name: " + name);
    iso.members.insert(name);
  }
  if (args.isFlagSet("rdo")) iso.members.erase(args.flagArgumentString("rdo", 0).asChar());
  if (args.isFlagSet("as"))
    for (const std::string& n : activeSelectionNames()) iso.members.insert(n);
  const Isolation after = iso;
  call.setUndo([panel, before] { isolations()[panel] = before; }, [panel, after] { isolations()[panel] = after; });
  return MS::kSuccess;
}

// The four model panels of the default layout and the camera each looks through.
std::vector<std::pair<std::string, std::string>>& panelCameras() {
  // Mutable: modelPanel -camera rewrites an entry, and resetDisplayState puts the same four back.
  static std::vector<std::pair<std::string, std::string>> panels = {
      {"modelPanel1", "top"}, {"modelPanel2", "side"}, {"modelPanel3", "front"}, {"modelPanel4", "persp"}};
  return panels;
}

// The panel with the keyboard focus: the perspective view, as in a new session.
const char* const kFocusPanel = "modelPanel4";

// Flags are checked in a fixed order and the first found decides: -withFocus, then -typeOf, then
// -type; -visiblePanels, -allPanels or no flag list all four panels.
MStatus getPanelCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (args.isFlagSet("wf")) {
    call.setResult(mel::Value(std::string(kFocusPanel)));
    return MS::kSuccess;
  }
  if (args.isFlagSet("typ")) {
    // Each of the four listed panels answers modelPanel; any other name is an error.
    const std::string panel = args.flagArgumentString("typ", 0).asChar();
    for (const auto& [name, camera] : panelCameras())
      if (name == panel) {
        call.setResult(mel::Value(std::string("modelPanel")));
        return MS::kSuccess;
      }
    return call.error("No panel named " + panel);
  }
  std::vector<std::string> names;
  // A -type other than modelPanel answers an empty list, since only model panels are kept here.
  if (args.isFlagSet("ty") && std::string(args.flagArgumentString("ty", 0).asChar()) != "modelPanel") {
    call.setResult(mel::Value(names));
    return MS::kSuccess;
  }
  for (const auto& [name, camera] : panelCameras()) names.push_back(name);
  call.setResult(mel::Value(names));
  return MS::kSuccess;
}

// -exists is answered before the panel is looked for, so it is the one form that does not fail on
// an unknown name.
MStatus modelPanelCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (call.objects().empty()) return call.error("A model panel is needed");
  const std::string panel = call.objects()[0];
  auto& panels = panelCameras();
  auto it = std::find_if(panels.begin(), panels.end(), [&](const auto& p) { return p.first == panel; });
  if (args.isFlagSet("ex")) {
    call.setResult(mel::Value(it != panels.end() ? 1 : 0));
    return MS::kSuccess;
  }
  if (it == panels.end()) return call.error("No model panel named " + panel);
  if (call.isQuery()) {
    if (!args.isFlagSet("cam")) return call.error("Nothing to query");
    call.setResult(mel::Value(it->second));
    return MS::kSuccess;
  }
  // The camera must name a node with a camera shape; the name is stored as given, and the change
  // is not recorded for undo.
  if (args.isFlagSet("cam")) {
    const std::string camera = args.flagArgumentString("cam", 0).asChar();
    dg::Node* node = findNode(camera);
    if (!node || !shapeOf(*node, MFn::kCamera)) return call.error("No camera matches name: " + camera);
    it->second = camera;
  }
  return MS::kSuccess;
}

}  // namespace

// Forgets every stored setting and puts the default panel cameras back; this list must match the
// one panelCameras starts with.
void resetDisplayState() {
  polyOptionValues().clear();
  localTumble().clear();
  isolations().clear();
  panelCameras() = {{"modelPanel1", "top"}, {"modelPanel2", "side"}, {"modelPanel3", "front"}, {"modelPanel4", "persp"}};
}

void installDisplayCommands(cmd::CommandRegistry& registry) {
  MSyntax getPanel;
  getPanel.addFlag("wf", "withFocus");
  getPanel.addFlag("vis", "visiblePanels");
  getPanel.addFlag("all", "allPanels");
  getPanel.addFlag("typ", "typeOf", MSyntax::kString);
  getPanel.addFlag("ty", "type", MSyntax::kString);
  cmd::registerHostCommand(registry, "getPanel", getPanel, getPanelCommand);

  MSyntax modelPanel;
  modelPanel.setObjectType(MSyntax::kStringObjects, 0, 1);
  modelPanel.enableQuery();
  modelPanel.enableEdit();
  modelPanel.addFlag("cam", "camera", MSyntax::kString);
  modelPanel.addFlag("ex", "exists");
  cmd::registerHostCommand(registry, "modelPanel", modelPanel, modelPanelCommand);

  MSyntax options;
  options.setObjectType(MSyntax::kStringObjects);
  options.enableQuery();
  // polyOptions enables query but not edit, so every call that is not a query sets values.
  for (const PolyOption& f : polyOptionFlags()) options.addFlag(f.shortName, f.longName, f.type);
  cmd::registerHostCommand(registry, "polyOptions", options, polyOptionsCommand);

  MSyntax tumble;
  tumble.setObjectType(MSyntax::kStringObjects, 0, 1);
  tumble.enableQuery();
  tumble.enableEdit();
  tumble.addFlag("lt", "localTumble", MSyntax::kLong);
  cmd::registerHostCommand(registry, "tumbleCtx", tumble, tumbleCtxCommand);

  MSyntax isolate;
  isolate.setObjectType(MSyntax::kStringObjects, 0, 1);
  isolate.enableQuery();
  isolate.addFlag("s", "state", MSyntax::kBoolean);
  isolate.addFlag("ado", "addDagObject", MSyntax::kString);
  isolate.addFlag("rdo", "removeDagObject", MSyntax::kString);
  isolate.addFlag("as", "addSelected");
  cmd::registerHostCommand(registry, "isolateSelect", isolate, isolateSelectCommand);
}

}  // namespace loom::scenecmds
