// The file command and scene files: new, rename, save, open, and the scene name; OBJ import and export go
// to obj_files.cpp.
#include <algorithm>
#include <cctype>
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
#include "core/progress.h"
#include "dg/scene.h"
#include "scenecmds/attribute_values.h"
#include "scenecmds/scene_commands.h"
#include "scenecmds/scene_edits.h"
#include "scenecmds/scene_files.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"
#include "scenecmds/set_membership.h"

namespace loom::scenecmds {

using cmd::HostCall;

namespace {

// Path used by file -save and answered by file -q -sceneName; empty until file -rename or a
// successful open sets it, and file -new empties it again.
std::string& storedSceneName() {
  static std::string name;
  return name;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A node goes into a saved file only while alive and without doNotWrite; the same test decides
// whether a connection's source and a shape's parent are written.
bool written(const dg::Node& node) { return node.alive && !node.doNotWrite; }

// Names the UI distance unit for the file's currentUnit line; centimeters and any unit not listed
// write cm.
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

// Data attributes are declared with -dt, except matrices, which go with -at; a compound that is
// not numeric is declared as the plain compound type.
std::string typeWord(const dg::Attribute& attr) {
  const std::string type = attributeTypeName(attr);
  if (attr.holdsData() && attr.kind != dg::Attribute::Kind::Matrix) return "-dt " + quoted(type);
  if (attr.isCompound()) return "-at " + quoted(attr.isNumericCompound() ? type : "compound");
  return "-at " + quoted(type);
}

// Writes the addAttr line for an attribute and then, depth first, one per child naming the
// parent's long name with -p; e.g. a compound offset with children ox and oy gives offset with -nc
// 2, then ox -p "offset" and oy -p "offset".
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
    // Fields are joined as name=value with colons, e.g. fields a=0 and b=2 write -en "a=0:b=2".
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
  // A path whose last level is an array with no index stands for the whole array: each stored
  // element is written under its own index, and elements never stored give no line.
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
  // A numeric compound falls through and is written by one setAttr; any other compound recurses
  // into each child present in both the attribute and the data.
  if (attr.isCompound() && !attr.isNumericCompound()) {
    for (std::size_t i = 0; i < attr.children.size() && i < data.children.size(); ++i) {
      // Past the deepest path a PlugPath can hold, the remaining children are left out.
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
  // Only the first non-finite value is named; saveScene refuses the whole text when any is found.
  if (!finite && problem.empty()) problem = plugName(node, path) + " holds a number that is not finite";
  if (words.empty()) return;
  // Words that begin with -type keep the type ahead of the plug name: the search from offset 6,
  // just past "-type ", finds the space that ends the type word, so -type string abc is written as
  // setAttr -type string, then the quoted plug, then abc.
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

// Non-storable and message attributes are never written, and outputs are left to be computed
// again, except cachedInMesh, which is kept.
bool storable(const dg::Node& node, const dg::Attribute* top) {
  if (!top->storable || top->kind == dg::Attribute::Kind::Message) return false;
  // Outputs are computed again on load; a mesh's outMesh and worldMesh too.
  return !node.type->isOutput(top) || top == dg::builtins().cachedInMesh;
}

}  // namespace

const std::string& sceneName() { return storedSceneName(); }
void setSceneName(const std::string& path) { storedSceneName() = path; }

namespace {

std::uint64_t& savedChangeMark() {
  static std::uint64_t mark = 0;
  return mark;
}

}  // namespace

// Notes the current change count; sceneModified is true whenever the count has since moved away
// from it.
void markSceneSaved() { savedChangeMark() = dg::Scene::get().changeCount(); }
bool sceneModified() { return dg::Scene::get().changeCount() != savedChangeMark(); }

// Builds a script that replays the scene: unit, node creation, parenting, dynamic attributes,
// values and locks, connections, then the selection, each section over all written nodes so the
// names it refers to exist by the time it runs.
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
    // A shape whose first parent is not written is created at the world.
    if (n->isShape() && !n->parents.empty() && written(*n->parents[0])) out << " -p " << quoted(n->parents[0]->name);
    out << ";\n";
  }
  // Transforms are parented only after every node exists, so the order of the scene's node list
  // does not matter; only a node's first parent is written.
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
    // Locks come after the node's values, so none of its setAttr lines above meets a locked plug.
    for (const dg::PlugPath& locked : n->lockedPlugs) out << "setAttr -l true " << quoted(plugName(*n, locked)) << ";\n";
  }
  for (dg::Node* n : nodes)
    for (const dg::ConnectionPtr& c : n->inputs)
      if (written(*c->src))
        out << "connectAttr " << quoted(plugName(*c->src, c->srcPath)) << " " << quoted(plugName(*n, c->dstPath)) << ";\n";
  // The selection is restored by name at the end, once every node it names exists.
  std::vector<std::string> selected = activeSelectionNames();
  if (!selected.empty()) {
    out << "select -r";
    for (const std::string& s : selected) out << " " << quoted(s);
    out << ";\n";
  }
  // The text is returned even when a problem is found; the caller decides what to do with it.
  if (problem) *problem = firstProblem;
  return out.str();
}

// Builds the whole text before touching the disk, so a scene that cannot be saved leaves any
// existing file as it was; the scene is marked saved only when the move into place succeeds.
bool saveScene(const std::string& path, std::string& error) {
  const ProgressTask task("Saving " + path);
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
  markSceneSaved();
  return true;
}

namespace {

// What the scene held before a file was run into it: set aside whole (deletion records keep every node as
// it was), with the unit and the selection, to be put back.
class SceneAside {
 public:
  // Sets aside every live node through the deletion log, walking a copy of the node list; the unit
  // and selection are kept for restore to put back.
  SceneAside() : unit_(MDistance::uiUnit()), selection_(activeSelectionNames()) {
    for (const dg::NodePtr& n : std::vector<dg::NodePtr>(dg::Scene::get().nodes()))
      if (n->alive) nodes_.remove(*n);
  }
  // Runs the scene file into the emptied scene with undo off; on failure takes out what it made and
  // brings the old scene back.
  bool load(const std::string& path, std::string& error) {
    cmd::UndoQueue& queue = cmd::hostState().undoQueue();
    const bool recording = queue.enabled();
    // Undo recording is off while the file runs, so its commands leave nothing in the queue, and
    // the earlier recording state comes back afterwards whether the file worked or not.
    queue.setEnabled(false, false);
    const bool loaded = bool(MGlobal::sourceFile(MString(path.c_str())));
    queue.setEnabled(recording, false);
    if (loaded) return true;
    // The nodes the failed file made are taken out into a log that is then dropped, and restore
    // brings back the set-aside scene.
    DeletionLog partial;
    for (const dg::NodePtr& n : std::vector<dg::NodePtr>(dg::Scene::get().nodes()))
      if (n->alive) partial.remove(*n);
    restore();
    error = "Cannot open " + path + ": the file has errors; the scene is unchanged";
    return false;
  }
  // Undoes the set-aside removal, then puts back the unit and the selection; load calls it after a
  // failure, importScene after merging.
  void restore() {
    nodes_.undo();
    MDistance::setUIUnit(unit_);
    replaceActiveSelection(selection_);
  }
  // Names of the set-aside nodes, which an import treats as taken.
  std::set<std::string> names() const {
    std::set<std::string> out;
    for (const dg::NodePtr& n : nodes_.removedNodes()) out.insert(n->name);
    return out;
  }

 private:
  DeletionLog nodes_;
  MDistance::Unit unit_;
  std::vector<std::string> selection_;
};

// A file counts as existing only if it can be opened for reading.
bool fileExists(const std::string& path) { return bool(std::ifstream(path)); }

// A name for an imported node that clashes with one in the scene: the prefix (the file's base name when
// none is given) in front, and a number after when that is taken too.
std::string importedName(const std::string& name, const std::string& prefix, const std::set<std::string>& taken) {
  const std::string base = prefix + "_" + name;
  std::string candidate = base;
  for (int n = 1; taken.count(candidate) || dg::Scene::get().findByName(candidate); ++n)
    candidate = base + std::to_string(n);
  return candidate;
}

// Keeps the part after the last slash and before the first dot, turns each other character into an
// underscore, and prefixes scene_ when the result is empty or starts with a digit: /tmp/my
// chair.v2.ma gives my_chair, 2cubes.obj gives scene_2cubes.
std::string baseNameOf(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  base = base.substr(0, base.find('.'));
  std::string name;
  for (char c : base) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name.empty() || std::isdigit(static_cast<unsigned char>(name[0])) ? "scene_" + name : name;
}

}  // namespace

// On success the set-aside scene is not brought back, the undo queue is flushed so undo cannot
// step back past the open, and the opened file becomes the named, unmodified scene.
bool openScene(const std::string& path, std::string& error) {
  if (!fileExists(path)) {
    error = "Cannot open " + path + ": no such file";
    return false;
  }
  const ProgressTask task("Opening " + path);
  SceneAside aside;
  if (!aside.load(path, error)) return false;
  cmd::hostState().undoQueue().flush();
  setSceneName(path);
  markSceneSaved();
  return true;
}

// Runs the file into an emptied scene, drops its default nodes, renames clashes, lists every node
// left in made (cleared first), and then brings the old scene back beside them.
bool importScene(const std::string& path, const std::string& prefix, std::vector<dg::NodePtr>& made,
                 std::string& error) {
  if (!fileExists(path)) {
    error = "Cannot import " + path + ": no such file";
    return false;
  }
  const ProgressTask task("Importing " + path);
  SceneAside aside;
  if (!aside.load(path, error)) {
    // load's own message speaks of opening, so it is replaced with one about importing.
    error = "Cannot import " + path + ": the file has errors; the scene is unchanged";
    return false;
  }
  // The file's own default nodes (cameras, the shading group) give way to the scene's; its meshes join
  // the scene's shading group instead.
  const std::set<std::string>& defaults = defaultNodeNames();
  std::vector<dg::NodePtr> shaded;
  // Held, not pointed to: deleting a transform deletes its shapes, which may come later in the list.
  std::vector<dg::NodePtr> dropped;
  for (const dg::NodePtr& n : dg::Scene::get().nodes()) {
    if (!n->alive || !defaults.count(n->name)) continue;
    dropped.push_back(n);
    if (n->hasFn(MFn::kSet))
      for (const dg::ConnectionPtr& c : n->inputs) shaded.push_back(c->src->shared_from_this());
  }
  for (const dg::NodePtr& n : dropped) {
    dg::Deletion ignored;
    if (n->alive) dg::deleteNode(*n, ignored);
  }
  const std::set<std::string> taken = aside.names();
  const std::string clashPrefix = prefix.empty() ? baseNameOf(path) : prefix;
  made.clear();
  // Every live node at this point came from the file, because the old scene is still set aside.
  for (const dg::NodePtr& n : std::vector<dg::NodePtr>(dg::Scene::get().nodes())) {
    if (!n->alive) continue;
    if (taken.count(n->name)) dg::renameNode(*n, importedName(n->name, clashPrefix, taken), nullptr);
    made.push_back(n);
  }
  aside.restore();
  for (const dg::NodePtr& member : shaded)
    if (member->alive) addToDefaultShadingGroup(*member);
  return true;
}

namespace {

enum class FileKind { Obj, Scene };

// The kind of a file from -type, else from its extension, else from its first line.
bool fileKindOf(const std::string& path, const MArgDatabase& args, FileKind& kind, std::string& error) {
  if (args.isFlagSet("type")) {
    const std::string type = args.flagArgumentString("type", 0).asChar();
    if (type == "OBJ" || type == "OBJexport") kind = FileKind::Obj;
    else if (type == "loomScene" || type == "mayaAscii") kind = FileKind::Scene;
    else return error = "Unknown file type: " + type, false;
    return true;
  }
  const std::size_t dot = path.find_last_of('.');
  std::string extension = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "obj") kind = FileKind::Obj;
  else if (extension == "loom" || extension == "ma") kind = FileKind::Scene;
  else {
    std::string first;
    std::ifstream in(path);
    std::getline(in, first);
    kind = first.rfind("// loom scene", 0) == 0 ? FileKind::Scene : FileKind::Obj;
  }
  return true;
}

MStatus refuseUnsaved(HostCall& call) {
  return call.error("The scene has unsaved changes: save it, or use -force to discard them");
}

// OBJ files go through importObj, with undo removing the import and redo importing the same path
// again; scene files go through importScene, whose top nodes are removed and restored for undo.
MStatus importCommand(HostCall& call, const std::string& path) {
  const MArgDatabase& args = call.args();
  if (path.empty()) return call.error("No file given to import");
  FileKind kind = FileKind::Obj;
  std::string why;
  if (!fileKindOf(path, args, kind, why)) return call.error(why);
  const std::string prefix = args.isFlagSet("rpr") ? args.flagArgumentString("rpr", 0).asChar() : "";
  if (!prefix.empty() && !dg::isValidNodeName(prefix)) return call.error("Invalid name: " + prefix);
  if (kind == FileKind::Obj) {
    const ProgressTask task("Importing " + path);
    auto made = std::make_shared<ImportedMesh>();
    if (!importObj(path, prefix, *made, why)) return call.error(why);
    call.setResult(mel::Value(made->transforms));
    call.setUndo([made] { unimport(*made); },
                 [made, path, prefix] {
                   std::string ignored;
                   importObj(path, prefix, *made, ignored);
                 });
    return MS::kSuccess;
  }
  std::vector<dg::NodePtr> made;
  if (!importScene(path, prefix, made, why)) return call.error(why);
  std::vector<std::string> transforms;
  std::vector<dg::NodePtr> tops;
  for (const dg::NodePtr& n : made) {
    // Top nodes are the DAG nodes without a parent and every non-DAG node; only the DAG ones are
    // named in the result.
    if (n->isDag() && !n->parents.empty()) continue;
    tops.push_back(n);
    if (n->isDag()) transforms.push_back(n->name);
  }
  call.setResult(mel::Value(transforms));
  auto log = std::make_shared<DeletionLog>();
  // Undo removes the top nodes into a fresh log each time, and redo undoes that log to bring them
  // back; shapes go with their transforms.
  call.setUndo(
      [log, tops] {
        *log = DeletionLog();
        for (const dg::NodePtr& n : tops)
          if (n->alive) log->remove(*n);
      },
      [log] { log->undo(); });
  return MS::kSuccess;
}

MStatus exportCommand(HostCall& call, const std::string& path, bool selected) {
  const MArgDatabase& args = call.args();
  if (path.empty()) return call.error("No file given to export to");
  if (args.isFlagSet("type")) {
    const std::string type = args.flagArgumentString("type", 0).asChar();
    if (type != "OBJexport" && type != "OBJ") return call.error("Unknown export type: " + type);
  }
  // Without -force an existing file is refused before anything is gathered.
  if (!args.isFlagSet("f") && fileExists(path))
    return call.error(path + " already exists: use -force to overwrite it");
  std::vector<std::string> meshes;
  // A selected component is reduced to its object, and each object is listed once.
  if (selected) {
    for (const std::string& s : activeSelectionNames()) {
      ComponentRange range;
      const std::string object = splitComponent(s, range) ? range.object : s;
      if (std::find(meshes.begin(), meshes.end(), object) == meshes.end()) meshes.push_back(object);
    }
    if (meshes.empty()) return call.error("Nothing selected to export");
  } else {
    // Every written mesh shape in scene order, leaving out intermediate ones.
    for (const dg::NodePtr& n : dg::Scene::get().nodes())
      // A shape's hidden history input (its ...Orig shape) is not a mesh of the scene's own.
      if (n->hasFn(MFn::kMesh) && written(*n) && !MFnDagNode(n->object()).isIntermediateObject())
        meshes.push_back(n->name);
  }
  std::string why;
  const ProgressTask task("Exporting " + path);
  if (!exportObj(path, meshes, why)) return call.error(why);
  call.setResult(mel::Value(path));
  return MS::kSuccess;
}

// A query answers -sceneName or -modified; otherwise the first action flag set, in the order new,
// rename, save, open, import, export, runs and the rest are ignored.
MStatus fileCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const std::vector<std::string>& objects = call.objects();
  const std::string path = objects.empty() ? "" : objects[0];
  const bool force = args.isFlagSet("f");
  if (call.isQuery()) {
    if (args.isFlagSet("sn")) {
      call.setResult(mel::Value(sceneName()));
      return MS::kSuccess;
    }
    if (args.isFlagSet("mf")) {
      call.setResult(mel::Value(sceneModified() ? 1 : 0));
      return MS::kSuccess;
    }
    return call.error("Nothing to query");
  }
  if (args.isFlagSet("new")) {
    // -new and -open refuse to drop unsaved changes unless -force is given.
    if (!force && sceneModified()) return refuseUnsaved(call);
    newScene();
    setSceneName("");
    return MS::kSuccess;
  }
  if (args.isFlagSet("rn")) {
    // Renaming only changes the stored name; no file is read or written.
    setSceneName(args.flagArgumentString("rn", 0).asChar());
    return MS::kSuccess;
  }
  if (args.isFlagSet("s")) {
    if (args.isFlagSet("type")) {
      const std::string type = args.flagArgumentString("type", 0).asChar();
      if (type != "loomScene" && type != "mayaAscii") return call.error("Unknown scene file type: " + type);
    }
    // Save always writes to the scene name; any path given as the object is not used.
    if (sceneName().empty()) return call.error("The scene has no name: use file -rename first");
    std::string why;
    if (!saveScene(sceneName(), why)) return call.error(why);
    call.setResult(mel::Value(sceneName()));
    return MS::kSuccess;
  }
  if (args.isFlagSet("o")) {
    if (path.empty()) return call.error("No file given to open");
    // Existence is checked before the unsaved-changes test, so a bad path is reported even in a
    // modified scene.
    if (!fileExists(path)) return call.error("Cannot open " + path + ": no such file");
    if (!force && sceneModified()) return refuseUnsaved(call);
    std::string why;
    if (!openScene(path, why)) return call.error(why);
    call.setResult(mel::Value(path));
    return MS::kSuccess;
  }
  if (args.isFlagSet("i")) return importCommand(call, path);
  if (args.isFlagSet("ea") || args.isFlagSet("ex") || args.isFlagSet("es"))
    return exportCommand(call, path, args.isFlagSet("es"));
  return call.error("Nothing to do: use -new, -open, -save, -rename, -import or -export");
}

// quit: ends the program once the text running now has stopped. Like -new and -open it keeps unsaved
// changes unless forced, except in batch mode, where nobody could be asked.
MStatus quitCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  int code = 0;
  if (args.isFlagSet("ec")) {
    code = args.flagArgumentInt("ec", 0);
    if (code < 0 || code > 255) return call.error("-exitCode takes a number from 0 to 255");
  }
  const bool batch = MGlobal::mayaState() == MGlobal::kBatch;
  if (!args.isFlagSet("f") && !batch && sceneModified())
    return call.error("The scene has unsaved changes: save it, or use quit -force to discard them");
  cmd::hostState().requestQuit(code);
  cmd::hostState().interpreter().requestStop();
  return MS::kSuccess;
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
  file.addFlag("mf", "modified");
  cmd::registerHostCommand(registry, "file", file, fileCommand);

  MSyntax quit;
  quit.addFlag("f", "force");
  quit.addFlag("ec", "exitCode", MSyntax::kLong);
  cmd::registerHostCommand(registry, "quit", quit, quitCommand);
}

}  // namespace loom::scenecmds
