// The file command and scene files: new, rename, save, open, and the scene name; OBJ import and export go
// to obj_files.cpp.
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <maya/MDistance.h>
#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>

#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "dg/builtins.h"
#include "dg/scene.h"
#include "scenecmds/attribute_values.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_edits.h"
#include "scenecmds/scene_files.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

std::string& storedSceneName() {
  static std::string name;
  return name;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

bool written(const dg::Node& node) { return node.alive && !node.doNotWrite; }

const char* unitName() {
  switch (MDistance::uiUnit()) {
    case MDistance::kMillimeters: return "mm";
    case MDistance::kMeters: return "m";
    case MDistance::kKilometers: return "km";
    case MDistance::kInches: return "in";
    case MDistance::kFeet: return "ft";
    case MDistance::kYards: return "yd";
    case MDistance::kMiles: return "mi";
    default: return "cm";
  }
}

std::string typeWord(const dg::Attribute& attr) {
  const std::string type = attributeTypeName(attr);
  if (attr.holdsData() && attr.kind != dg::Attribute::Kind::Matrix) return "-dt " + quoted(type);
  if (attr.isCompound()) return "-at " + quoted(attr.isNumericCompound() ? type : "compound");
  return "-at " + quoted(type);
}

void addAttrLines(const dg::Node& node, const dg::Attribute& attr, const std::string& parent, std::ostream& out) {
  out << "addAttr -ln " << quoted(attr.longName) << " -sn " << quoted(attr.shortName) << " " << typeWord(attr);
  if (attr.isCompound()) out << " -nc " << attr.children.size();
  if (attr.array) out << " -m";
  if (attr.hasMin) out << " -min " << mel::formatFloat(attr.minValue);
  if (attr.hasMax) out << " -max " << mel::formatFloat(attr.maxValue);
  if (attr.keyable) out << " -k true";
  if (attr.isNumber() && attr.defaultValue.set) out << " -dv " << mel::formatFloat(attr.defaultValue.number);
  if (attr.kind == dg::Attribute::Kind::Enum) {
    std::string fields;
    for (const auto& [name, value] : attr.enumFields) fields += (fields.empty() ? "" : ":") + name + "=" + std::to_string(value);
    out << " -en " << quoted(fields);
  }
  if (!parent.empty()) out << " -p " << quoted(parent);
  out << " " << quoted(node.name) << ";\n";
  for (const auto& child : attr.children) addAttrLines(node, *child, attr.longName, out);
}

// setAttr lines for everything stored under `path`, leaves first-to-last. A value that could not be read
// back (a number that is not finite) is named in `problem`.
void valueLines(dg::Node& node, const dg::PlugPath& path, const dg::PlugData& data, std::ostream& out,
                std::string& problem) {
  const dg::Attribute& attr = *path.attr[path.depth - 1];
  if (attr.array && path.index[path.depth - 1] < 0) {
    for (const auto& [index, element] : data.elements) {
      dg::PlugPath at = path;
      at.index[at.depth - 1] = index;
      valueLines(node, at, element, out, problem);
    }
    return;
  }
  // A connected destination takes its value from the connection.
  for (const dg::ConnectionPtr& c : node.inputs)
    if (path.isWithin(c->dstPath) && written(*c->src)) return;
  if (attr.isCompound() && !attr.isNumericCompound()) {
    for (std::size_t i = 0; i < attr.children.size() && i < data.children.size(); ++i) {
      if (path.depth >= dg::PlugPath::kMaxDepth) return;
      dg::PlugPath child = path;
      child.attr[child.depth] = attr.children[i].get();
      child.index[child.depth] = -1;
      ++child.depth;
      valueLines(node, child, data.children[i], out, problem);
    }
    return;
  }
  NamedPlug plug;
  plug.node = &node;
  plug.path = path;
  bool finite = true;
  const std::string words = plugValueWords(plug, data, &finite);
  if (!finite && problem.empty()) problem = plugName(node, path) + " holds a number that is not finite";
  if (words.empty()) return;
  const bool typed = words.rfind("-type", 0) == 0;
  if (typed) {
    const std::size_t end = words.find(' ', 6);
    const std::size_t space = words.find(' ', end + 1);
    out << "setAttr " << words.substr(0, end) << " " << quoted(plugName(node, path)) << words.substr(end) << ";\n";
    (void)space;
  } else {
    out << "setAttr " << quoted(plugName(node, path)) << " " << words << ";\n";
  }
}

bool storable(const dg::Node& node, const dg::Attribute* top) {
  if (!top->storable || top->kind == dg::Attribute::Kind::Message) return false;
  // Outputs are computed again on load; a mesh's outMesh and worldMesh too.
  return !node.type->isOutput(top) || top == dg::builtins().cachedInMesh;
}

}  // namespace

const std::string& sceneName() { return storedSceneName(); }
void setSceneName(const std::string& path) { storedSceneName() = path; }

std::string sceneText(std::string* problem) {
  std::string firstProblem;
  std::ostringstream out;
  out << "// loom scene\n";
  out << "currentUnit -l " << unitName() << ";\n";
  std::vector<dg::Node*> nodes;
  for (const dg::NodePtr& n : dg::Scene::get().nodes())
    if (written(*n)) nodes.push_back(n.get());
  // Transforms first, at the world; then shapes under their parents and the other nodes.
  for (dg::Node* n : nodes)
    if (n->isDag() && !n->isShape()) out << "createNode " << n->type->name << " -n " << quoted(n->name) << ";\n";
  for (dg::Node* n : nodes) {
    if (n->isDag() && !n->isShape()) continue;
    out << "createNode " << n->type->name << " -n " << quoted(n->name);
    if (n->isShape() && !n->parents.empty() && written(*n->parents[0])) out << " -p " << quoted(n->parents[0]->name);
    out << ";\n";
  }
  for (dg::Node* n : nodes)
    if (n->isDag() && !n->isShape() && !n->parents.empty() && written(*n->parents[0]))
      out << "parent -r " << quoted(n->name) << " " << quoted(n->parents[0]->name) << ";\n";
  for (dg::Node* n : nodes)
    for (const dg::AttributePtr& a : n->dynamicAttributes) addAttrLines(*n, *a, "", out);
  for (dg::Node* n : nodes) {
    for (const dg::Attribute* top : n->topAttributes()) {
      if (!storable(*n, top)) continue;
      auto st = n->states.find(top);
      if (st == n->states.end()) continue;
      valueLines(*n, dg::pathOf(top), st->second.data, out, firstProblem);
    }
    for (const dg::PlugPath& locked : n->lockedPlugs) out << "setAttr -l true " << quoted(plugName(*n, locked)) << ";\n";
  }
  for (dg::Node* n : nodes)
    for (const dg::ConnectionPtr& c : n->inputs)
      if (written(*c->src))
        out << "connectAttr " << quoted(plugName(*c->src, c->srcPath)) << " " << quoted(plugName(*n, c->dstPath)) << ";\n";
  std::vector<std::string> selected = activeSelectionNames();
  if (!selected.empty()) {
    out << "select -r";
    for (const std::string& s : selected) out << " " << quoted(s);
    out << ";\n";
  }
  if (problem) *problem = firstProblem;
  return out.str();
}

bool saveScene(const std::string& path, std::string& error) {
  std::string problem;
  const std::string text = sceneText(&problem);
  // Such a file could not be opened again: nothing is written.
  if (!problem.empty()) {
    error = "Cannot write " + path + ": " + problem;
    return false;
  }
  // A complete file or none: write beside it, then move it into place.
  const std::string temporary = path + ".saving";
  {
    std::ofstream file(temporary, std::ios::binary);
    if (!file || !(file << text) || !file.flush()) {
      error = "Cannot write " + path;
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "Cannot write " + path;
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

bool openScene(const std::string& path, std::string& error) {
  std::ifstream probe(path);
  if (!probe) {
    error = "Cannot open " + path + ": no such file";
    return false;
  }
  cmd::UndoQueue& queue = cmd::hostState().undoQueue();
  const bool recording = queue.enabled();
  const MDistance::Unit unit = MDistance::uiUnit();
  const std::vector<std::string> selection = activeSelectionNames();
  // Set the open scene aside whole (deletion records keep every node as it was), load into the emptied
  // scene, and bring the old one back if the file fails.
  DeletionLog aside;
  for (const dg::NodePtr& n : std::vector<dg::NodePtr>(dg::Scene::get().nodes()))
    if (n->alive) aside.remove(*n);
  queue.setEnabled(false, false);
  const bool loaded = bool(MGlobal::sourceFile(MString(path.c_str())));
  queue.setEnabled(recording, false);
  if (!loaded) {
    DeletionLog partial;
    for (const dg::NodePtr& n : std::vector<dg::NodePtr>(dg::Scene::get().nodes()))
      if (n->alive) partial.remove(*n);
    aside.undo();
    MDistance::setUIUnit(unit);
    replaceActiveSelection(selection);
    error = "Cannot open " + path + ": the file has errors; the scene is unchanged";
    return false;
  }
  queue.flush();
  setSceneName(path);
  return true;
}

namespace {

MStatus fileCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const std::vector<std::string>& objects = call.objects();
  const std::string path = objects.empty() ? "" : objects[0];
  if (call.isQuery()) {
    if (args.isFlagSet("sn")) {
      call.setResult(mel::Value(sceneName()));
      return MS::kSuccess;
    }
    return call.error("Nothing to query");
  }
  if (args.isFlagSet("new")) {
    newScene();
    setSceneName("");
    return MS::kSuccess;
  }
  if (args.isFlagSet("rn")) {
    setSceneName(args.flagArgumentString("rn", 0).asChar());
    return MS::kSuccess;
  }
  if (args.isFlagSet("s")) {
    if (args.isFlagSet("type")) {
      const std::string type = args.flagArgumentString("type", 0).asChar();
      if (type != "loomScene" && type != "mayaAscii") return call.error("Unknown scene file type: " + type);
    }
    if (sceneName().empty()) return call.error("The scene has no name: use file -rename first");
    std::string why;
    if (!saveScene(sceneName(), why)) return call.error(why);
    call.setResult(mel::Value(sceneName()));
    return MS::kSuccess;
  }
  if (args.isFlagSet("o")) {
    if (path.empty()) return call.error("No file given to open");
    std::string why;
    if (!openScene(path, why)) return call.error(why);
    call.setResult(mel::Value(path));
    return MS::kSuccess;
  }
  if (args.isFlagSet("i")) {
    if (path.empty()) return call.error("No file given to import");
    if (args.isFlagSet("type")) {
      const std::string type = args.flagArgumentString("type", 0).asChar();
      if (type != "OBJ") return call.error("Unknown import type: " + type);
    }
    const std::string prefix = args.isFlagSet("rpr") ? args.flagArgumentString("rpr", 0).asChar() : "";
    if (!prefix.empty() && !dg::isValidNodeName(prefix)) return call.error("Invalid name: " + prefix);
    auto made = std::make_shared<ImportedMesh>();
    std::string why;
    if (!importObj(path, prefix, *made, why)) return call.error(why);
    call.setResult(mel::Value(std::vector<std::string>{made->transform}));
    call.setUndo([made] { unimport(*made); },
                 [made, path, prefix] {
                   std::string ignored;
                   importObj(path, prefix, *made, ignored);
                 });
    return MS::kSuccess;
  }
  const bool exportAll = args.isFlagSet("ea") || args.isFlagSet("ex");
  const bool exportSelected = args.isFlagSet("es");
  if (exportAll || exportSelected) {
    if (path.empty()) return call.error("No file given to export to");
    if (args.isFlagSet("type")) {
      const std::string type = args.flagArgumentString("type", 0).asChar();
      if (type != "OBJexport" && type != "OBJ") return call.error("Unknown export type: " + type);
    }
    std::vector<std::string> meshes;
    if (exportSelected) {
      for (const std::string& s : activeSelectionNames()) {
        ComponentRange range;
        meshes.push_back(splitComponent(s, range) ? range.object : s);
      }
      if (meshes.empty()) return call.error("Nothing selected to export");
    } else {
      // A shape's hidden history input (its ...Orig shape) is not a mesh of the scene's own.
      for (const dg::NodePtr& n : dg::Scene::get().nodes())
        if (n->hasFn(MFn::kMesh) && written(*n) && !MFnDagNode(n->object()).isIntermediateObject())
          meshes.push_back(n->name);
    }
    std::string why;
    if (!exportObj(path, meshes, why)) return call.error(why);
    call.setResult(mel::Value(path));
    return MS::kSuccess;
  }
  return call.error("Nothing to do: use -new, -open, -save, -rename, -import or -export");
}

}  // namespace

void installFileCommands(cmd::CommandRegistry& registry) {
  MSyntax file;
  file.setObjectType(MSyntax::kStringObjects, 0, 1);
  file.enableQuery();
  file.addFlag("new", "newFile");
  file.addFlag("f", "force");
  file.addFlag("rn", "rename", MSyntax::kString);
  file.addFlag("s", "save");
  file.addFlag("o", "open");
  file.addFlag("i", "import");
  file.addFlag("ea", "exportAll");
  file.addFlag("es", "exportSelected");
  file.addFlag("ex", "export");
  file.addFlag("typ", "type", MSyntax::kString);
  file.addFlag("rpr", "renamingPrefix", MSyntax::kString);
  file.addFlag("ns", "namespace", MSyntax::kString);
  file.addFlag("op", "options", MSyntax::kString);
  file.addFlag("pr", "preserveReferences");
  file.addFlag("sn", "sceneName");
  cmd::registerHostCommand(registry, "file", file, fileCommand);
}

}  // namespace loom::scenecmds
