/*
 * Turns the names scene commands receive into dg objects, and writes plug names back. findNode
 * looks up the last segment of a DAG path by name and checks the earlier segments against the
 * first-parent chain. findPlug resolves the part before the first dot with findNode. It then walks
 * dotted attribute segments, each with an optional [index], into a PlugPath, and plugName and
 * fullPathName write the reverse. splitComponent reads "object.kind[a:b]" strings. Digit runs
 * longer than nine are rejected before std::stoi, so parsed indices stay within int.
 */
#include "scenecmds/scene_names.h"

#include <cctype>

#include "dg/scene.h"

namespace loom::scenecmds {

namespace {

// Empty pieces are dropped: "|group1|pCube1" gives {group1, pCube1}, and "a||b" gives {a, b}.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '|') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// On success `at` moves past the ']': "pnts[12].px" with at = 4 gives index 12 and at = 8. "[]",
// signs or any non-digit, and more than nine digits all fail.
bool readIndex(const std::string& text, std::size_t& at, int& index) {
  if (at >= text.size() || text[at] != '[') return false;
  std::size_t close = text.find(']', at);
  if (close == std::string::npos || close == at + 1) return false;
  const std::string digits = text.substr(at + 1, close - at - 1);
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  if (digits.size() > 9) return false;
  index = std::stoi(digits);
  at = close + 1;
  return true;
}

// Only direct children are searched, by long or short name.
const dg::Attribute* findChild(const dg::Attribute& parent, const std::string& name) {
  for (const auto& child : parent.children)
    if (child->longName == name || child->shortName == name) return child.get();
  return nullptr;
}

}  // namespace

dg::Node* findNode(const std::string& name) {
  const std::vector<std::string> parts = splitPath(name);
  if (parts.empty()) return nullptr;
  // Only the last segment is looked up, so the ancestors named in front of it are checked below
  // instead.
  dg::Node* node = dg::Scene::get().findByName(parts.back());
  if (!node || !node->alive) return nullptr;
  // `name` is not empty here, since splitPath found a part. A plain name with no '|' needs no
  // hierarchy check.
  if (parts.size() == 1 && name[0] != '|') return node;
  // Walk up the first-parent chain, checking each named ancestor.
  const dg::Node* at = node;
  // Walks the segments from the second-to-last back to the first, one first-parent step each. For
  // "group1|pCube1", i takes only 0, and pCube1's first parent must be named group1.
  for (std::size_t i = parts.size() - 1; i-- > 0;) {
    if (at->parents.empty() || at->parents[0]->name != parts[i]) return nullptr;
    at = at->parents[0];
  }
  // A leading '|' anchors the path at the root, so the top named ancestor must have no parent.
  // Without it, "group1|pCube1" also matches when group1 sits deeper.
  if (name[0] == '|' && !at->parents.empty()) return nullptr;
  return node;
}

std::string fullPathName(const dg::Node& node) {
  if (!node.isDag()) return node.name;
  std::string path;
  // Each step up prepends "|name": pCube1 under group1 gives "|group1|pCube1".
  for (const dg::Node* at = &node; at; at = at->parents.empty() ? nullptr : at->parents[0]) path = "|" + at->name + path;
  return path;
}

std::string nodeName(const dg::Node& node, bool fullPath) { return fullPath ? fullPathName(node) : node.name; }

bool findPlug(const std::string& text, NamedPlug& out, std::string& error) {
  // The node part ends at the first '.', so the attribute part may hold further dots and brackets.
  const std::size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0) {
    error = "Not a plug name: " + text;
    return false;
  }
  const std::string nodePart = text.substr(0, dot);
  dg::Node* node = findNode(nodePart);
  if (!node) {
    error = "No object matches name: " + nodePart;
    return false;
  }
  NamedPlug plug;
  plug.node = node;
  std::size_t at = dot + 1;
  const dg::Attribute* current = nullptr;
  // The `<=` lets a trailing "node." reach an empty segment, which fails with "No attribute ''".
  while (at <= text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '.' && text[end] != '[') ++end;
    const std::string name = text.substr(at, end - at);
    // The first segment is searched on the node itself; each later one only among the children of
    // the attribute before it.
    const dg::Attribute* attr = current ? findChild(*current, name) : node->findAttribute(name);
    if (name.empty() || !attr) {
      error = "No attribute '" + name + "' on node '" + node->name + "'";
      return false;
    }
    if (!current) {
      // A child named alone ("tx"): put in its ancestors first.
      std::vector<const dg::Attribute*> chain;
      // The chain runs from the top attribute down: "pCube1.tx" gives translate, then translateX,
      // with depth 2 and both indices -1.
      for (const dg::Attribute* a = attr; a; a = a->parent) chain.insert(chain.begin(), a);
      for (const dg::Attribute* a : chain) {
        if (plug.path.depth >= dg::PlugPath::kMaxDepth) break;
        plug.path.attr[plug.path.depth] = a;
        plug.path.index[plug.path.depth] = -1;
        ++plug.path.depth;
      }
    } else {
      if (plug.path.depth >= dg::PlugPath::kMaxDepth) {
        error = "Plug path too deep: " + text;
        return false;
      }
      plug.path.attr[plug.path.depth] = attr;
      plug.path.index[plug.path.depth] = -1;
      ++plug.path.depth;
    }
    at = end;
    if (at < text.size() && text[at] == '[') {
      int index = 0;
      // An index is accepted only on an array attribute, and is stored on the segment just added.
      if (!attr->array || !readIndex(text, at, index)) {
        error = "Bad element index in " + text;
        return false;
      }
      plug.path.index[plug.path.depth - 1] = index;
    }
    current = attr;
    if (at >= text.size()) break;
    if (text[at] != '.') {
      error = "Not a plug name: " + text;
      return false;
    }
    ++at;
  }
  // An array above the leaf needs an index: "pnts.px" names no single plug.
  for (int i = 0; i + 1 < plug.path.depth; ++i) {
    if (plug.path.attr[i]->array && plug.path.index[i] < 0) {
      error = "Missing element index in " + text;
      return false;
    }
  }
  out = plug;
  return true;
}

// Under a non-array parent the name restarts from the node, so translate then translateX is
// written "pCube1.translateX". Under an array parent the chain is kept, as in "node.arr[2].child".
std::string plugName(const dg::Node& node, const dg::PlugPath& path, bool longNames) {
  std::string name = node.name;
  for (int i = 0; i < path.depth; ++i) {
    const dg::Attribute* a = path.attr[i];
    // A child of a plain compound is named alone, as the host does ("pCube1.translateX").
    if (i > 0 && !path.attr[i - 1]->array) name = node.name;
    // A short name is used only when asked for and not empty; otherwise the long name is written.
    name += "." + (longNames || a->shortName.empty() ? a->longName : a->shortName);
    if (path.index[i] >= 0) name += "[" + std::to_string(path.index[i]) + "]";
  }
  return name;
}

// Only the node itself or a transform's direct children are considered. The first child that is
// not an intermediate object wins; when every match is intermediate, the first match is answered.
dg::Node* shapeOf(dg::Node& node, MFn::Type type) {
  if (node.hasFn(type)) return &node;
  if (!node.isTransform()) return nullptr;
  dg::Node* found = nullptr;
  for (dg::Node* child : node.children) {
    if (!child->hasFn(type)) continue;
    if (!found) found = child;
    // Prefer the shape that is not an intermediate object.
    const dg::Attribute* io = child->findAttribute("intermediateObject");
    // A child without intermediateObject is never returned here, but can still be the fallback
    // `found`.
    if (io && dg::numberOf(dg::evaluate(*child, dg::pathOf(io)), *io) == 0.0) return child;
  }
  return found;
}

// "pCube1.vtx[3:7]" gives object pCube1, kind vtx, 3 and 7, and "[5]" gives 5 and 5. "[*]" gives 0
// and -1, while "[7:3]", other kinds and text not ending in ']' fail. The last '.' splits, so the
// object part may itself hold dots.
bool splitComponent(const std::string& text, ComponentRange& out) {
  const std::size_t dot = text.rfind('.');
  if (dot == std::string::npos) return false;
  const std::size_t open = text.find('[', dot);
  if (open == std::string::npos || text.back() != ']') return false;
  ComponentRange range;
  range.object = text.substr(0, dot);
  range.kind = text.substr(dot + 1, open - dot - 1);
  if (range.kind != "vtx" && range.kind != "e" && range.kind != "f" && range.kind != "map") return false;
  const std::string inside = text.substr(open + 1, text.size() - open - 2);
  if (inside == "*") {
    range.first = 0;
    range.last = -1;
    out = range;
    return true;
  }
  const std::size_t colon = inside.find(':');
  // The same nine-digit limit as readIndex keeps std::stoi within int.
  auto number = [](const std::string& s, int& v) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    v = std::stoi(s);
    return true;
  };
  if (colon == std::string::npos) {
    if (!number(inside, range.first)) return false;
    range.last = range.first;
  } else if (!number(inside.substr(0, colon), range.first) || !number(inside.substr(colon + 1), range.last) ||
             range.last < range.first) {
    return false;
  }
  out = range;
  return true;
}

}  // namespace loom::scenecmds
