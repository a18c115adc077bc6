// Names and patterns as MSelectionList::add(name) takes them, and the strings the host writes for items.
#include <algorithm>
#include <cctype>

#include <maya/MDagPathArray.h>
#include <maya/MFnDependencyNode.h>

#include "api/mesh_target.h"
#include "api/selection_items.h"
#include "core/text_utils.h"
#include "dg/scene.h"

namespace loom::api {

namespace {

// Glob match with * (any run) and ? (any one character).
bool matches(const std::string& pattern, const std::string& text) { return globMatch(pattern, text, false); }

// Decides in nodesNamed between a lookup of one exact name and a scan of every node.
bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// The nodes a node name, full path or pattern names, each with its path when it is a DAG node.
struct Named {
  MObject node;
  MDagPath path;
  // Taken from the node, so `path` is filled only when this is true.
  bool dag = false;
};

// A path passed in is kept as it is. A DAG node found without one gets a path from getAPathTo, so
// a node with several paths contributes only one of them here, while the '|' branch of nodesNamed
// passes each matching path.
void addNode(dg::Node& node, const MDagPath* path, std::vector<Named>& out) {
  Named named;
  named.node = node.object();
  named.dag = node.isDag();
  if (path)
    named.path = *path;
  else if (named.dag)
    MDagPath::getAPathTo(named.node, named.path);
  out.push_back(named);
}

// The text picks one of three searches. With a '|' it matches DAG paths. Without wildcards it
// looks up one exact name and finds at most one node. Otherwise it scans every node and sorts the
// hits by name. Nothing found gives an empty vector.
std::vector<Named> nodesNamed(const std::string& text) {
  std::vector<Named> found;
  const dg::Scene& scene = dg::Scene::get();
  if (text.find('|') != std::string::npos) {
    // A path: every DAG path whose full name matches, through the nodes named by its last part.
    const std::string last = text.substr(text.rfind('|') + 1);
    for (const dg::NodePtr& node : scene.nodes()) {
      if (!node->isDag() || !matches(last, node->name)) continue;
      MDagPathArray paths;
      MDagPath::getAllPathsTo(node->object(), paths);
      for (unsigned i = 0; i < paths.length(); ++i) {
        const std::string full = paths[i].fullPathName().asChar();
        // A leading '|' makes the text an absolute path that must match the whole full name.
        // Otherwise "*|" is put in front, so the text matches the tail of a full path:
        // "grp|pCube1" matches "|grp|pCube1" and "|a|grp|pCube1". Each matching path of one node
        // is added separately.
        const bool hit = text[0] == '|' ? matches(text, full)
                                        : matches("*|" + text, full);
        if (hit) addNode(*node, &paths[i], found);
      }
    }
    return found;
  }
  if (!hasWildcard(text)) {
    // findByName gives null for an unknown name, and the result then stays empty.
    if (dg::Node* node = scene.findByName(text)) addNode(*node, nullptr, found);
    return found;
  }
  // A pattern lists its matches by name, whatever order the nodes were made in.
  std::vector<dg::Node*> hits;
  for (const dg::NodePtr& node : scene.nodes())
    if (matches(text, node->name)) hits.push_back(node.get());
  // std::string ordering compares bytes, so "pCube10" sorts before "pCube2".
  std::sort(hits.begin(), hits.end(), [](const dg::Node* a, const dg::Node* b) { return a->name < b->name; });
  for (dg::Node* node : hits) addNode(*node, nullptr, found);
  return found;
}

struct ComponentName {
  const char* prefix;
  MFn::Type type;
};
// Read both ways: parseComponent maps a prefix to a type, and selectionStrings maps a type back to
// its prefix.
const ComponentName kComponentNames[] = {
    {"vtx", MFn::kMeshVertComponent},
    {"e", MFn::kMeshEdgeComponent},
    {"f", MFn::kMeshPolygonComponent},
    {"map", MFn::kMeshMapComponent},
};

// The number of elements of the given kind, which bounds the ids in componentItem. Map components
// count the UVs of the set that findUvSet("") returns, and 0 when it returns a negative index; any
// type not listed gives 0.
int elementCount(const mesh::Mesh& m, MFn::Type type) {
  switch (type) {
    case MFn::kMeshVertComponent:
      return m.numVertices();
    case MFn::kMeshEdgeComponent:
      return m.numEdges();
    case MFn::kMeshPolygonComponent:
      return m.numFaces();
    case MFn::kMeshMapComponent: {
      const int set = m.findUvSet("");
      return set < 0 ? 0 : m.uvSet(set).numUvs();
    }
    default:
      return 0;
  }
}

bool parseIndex(const std::string& s, long& value) {
  // Digits only, with no sign and at most 9 of them. Empty text and "-1" fail, and the largest
  // value, 999999999, fits the int cast in componentItem, so stol cannot throw here.
  if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return false;
  value = std::stol(s);
  return true;
}

// "vtx[3:7]", "e[2]", "f[*]": the kind and the id range (inclusive; * is every id). False when `text` is
// not a component name.
bool parseComponent(const std::string& text, MFn::Type& type, bool& all, long& first, long& last) {
  // The range is the text between the first '[' and the final ']': for "vtx[3:7]", open is 3, the
  // prefix is "vtx" and the range is substr(4, 3), giving "3:7".
  const std::size_t open = text.find('[');
  if (open == std::string::npos || text.back() != ']') return false;
  const std::string prefix = text.substr(0, open);
  const std::string range = text.substr(open + 1, text.size() - open - 2);
  auto kind = std::find_if(std::begin(kComponentNames), std::end(kComponentNames),
                           [&](const ComponentName& c) { return prefix == c.prefix; });
  if (kind == std::end(kComponentNames)) return false;
  type = kind->type;
  all = range == "*";
  if (all) return true;
  const std::size_t colon = range.find(':');
  // The comma expression sets last equal to first only when the index parsed, so "e[2]" gives the
  // range 2..2.
  if (colon == std::string::npos) return parseIndex(range, first) && (last = first, true);
  // A reversed range such as "7:3" fails. Because itemsForName then tries the text as a plug, it
  // fails there too, since "7:3" is not an index.
  return parseIndex(range.substr(0, colon), first) && parseIndex(range.substr(colon + 1), last) && first <= last;
}

// Only DAG nodes that MeshTarget attaches to and that have a mesh qualify, and the item takes
// target.path(), not named.path. Ids are clamped to the mesh: "vtx[5:100]" on 8 vertices gives
// 5..7, and a first id at or past the count fails. "f[*]" on 6 faces gives 0..5 with completeCount
// 6, while an empty mesh gives first 0 and count 0 and so fails.
bool componentItem(const Named& named, MFn::Type type, bool all, long first, long last, SelectionItem& out) {
  if (!named.dag) return false;
  MeshTarget target;
  if (!target.attach(named.path)) return false;
  std::shared_ptr<const mesh::Mesh> m = target.mesh();
  if (!m) return false;
  const long count = elementCount(*m, type);
  if (all) {
    first = 0;
    last = count - 1;
  }
  if (first >= count) return false;
  auto component = std::make_shared<ComponentImpl>(type);
  for (long e = first; e <= std::min(last, count - 1); ++e) component->add(static_cast<int>(e));
  if (all) component->completeCount = static_cast<int>(count);
  out = SelectionItem();
  out.kind = SelectionItem::Kind::kDag;
  out.path = target.path();
  out.node = out.path.node();
  out.component = component;
  return !component->empty();
}

// "attr" or "attr[3]" on a node.
bool plugItem(const Named& named, const std::string& text, SelectionItem& out) {
  std::string attr = text;
  long index = -1;
  const std::size_t open = text.find('[');
  if (open != std::string::npos) {
    if (text.back() != ']' || !parseIndex(text.substr(open + 1, text.size() - open - 2), index)) return false;
    attr = text.substr(0, open);
  }
  MStatus status;
  MPlug plug = MFnDependencyNode(named.node).findPlug(MString(attr.c_str()), &status);
  if (!status || plug.isNull()) return false;
  if (index >= 0) {
    plug = plug.elementByLogicalIndex(static_cast<unsigned>(index), &status);
    if (!status) return false;
  }
  out = SelectionItem();
  out.kind = SelectionItem::Kind::kPlug;
  out.node = named.node;
  out.plug = plug;
  return true;
}

}  // namespace

// The name is split at the first '.', and text after it picks a component or a plug. "pCube1." has
// an empty rest and so means the whole object. Each named node yields at most one item, and nodes
// that yield none are skipped. Items are collected in `found` first, so `out` changes only when at
// least one item was made.
bool itemsForName(const std::string& name, std::vector<SelectionItem>& out) {
  if (name.empty()) return false;
  const std::size_t dot = name.find('.');
  const std::string nodePart = name.substr(0, dot);
  const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot + 1);
  std::vector<SelectionItem> found;
  for (const Named& named : nodesNamed(nodePart)) {
    SelectionItem item;
    if (rest.empty()) {
      // A whole object: a DAG node becomes a DAG item with no component, and any other node
      // becomes a node item.
      if (named.dag ? makeDagItem(named.path, MObject(), item) : makeObjectItem(named.node, item))
        found.push_back(item);
      continue;
    }
    MFn::Type type = MFn::kInvalid;
    bool all = false;
    long first = 0, last = 0;
    // Component text is tried first; anything whose prefix is not in kComponentNames is tried as
    // an attribute name.
    if (parseComponent(rest, type, all, first, last)) {
      if (componentItem(named, type, all, first, last, item)) found.push_back(item);
    } else if (plugItem(named, rest, item)) {
      found.push_back(item);
    }
  }
  if (found.empty()) return false;
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

std::vector<std::string> selectionStrings(const SelectionItem& item) {
  switch (item.kind) {
    case SelectionItem::Kind::kPlug:
      return {item.plug.name().asChar()};
    case SelectionItem::Kind::kNode:
      return {MFnDependencyNode(item.node).name().asChar()};
    case SelectionItem::Kind::kDag:
      break;
  }
  // A whole DAG object is written by its partial path name.
  if (!item.component) return {item.path.partialPathName().asChar()};
  // Components are written on the transform, as the host writes them.
  const std::string owner = MFnDependencyNode(item.path.transform()).name().asChar();
  // A component type missing from the table is written with "vtx".
  const char* prefix = "vtx";
  for (const ComponentName& c : kComponentNames)
    if (c.type == item.component->apiType()) prefix = c.prefix;
  // The ids are sorted and each run of consecutive ids becomes one string. For example,
  // {7,3,4,5,9} gives pCube1.vtx[3:5], pCube1.vtx[7] and pCube1.vtx[9].
  std::vector<int> ids = item.component->elements();
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> strings;
  for (std::size_t i = 0; i < ids.size();) {
    std::size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    std::string range = std::to_string(ids[i]);
    if (j > i) range += ":" + std::to_string(ids[j]);
    strings.push_back(owner + "." + prefix + "[" + range + "]");
    i = j + 1;
  }
  return strings;
}

}  // namespace loom::api
