#pragma once
// How the scene commands read the names they are given and write the names they answer: nodes by name
// or DAG path ("pCube1", "|group1|pCube1", "group1|pCube1"), plugs as "node.attr", "node.attr[3]",
// "node.attr[3].child" or by a child's own name ("pCube1.tx", "pCubeShape1.pnts[2].px").

#include <string>
#include <vector>

#include <maya/loom/PlugPath.h>

#include "dg/node.h"

namespace loom::scenecmds {

// The live node a name or path names, or null. A path must match the node's place in the hierarchy.
dg::Node* findNode(const std::string& name);
// "|group1|pCube1" for a DAG node (through first parents); the plain name for a DG node.
std::string fullPathName(const dg::Node& node);
// The name a command answers: the node's name (names are unique in this host), or its full path.
std::string nodeName(const dg::Node& node, bool fullPath = false);

struct NamedPlug {
  dg::Node* node = nullptr;
  dg::PlugPath path;
  // findPlug never answers an empty path.
  const dg::Attribute* leaf() const { return path.attr[path.depth > 0 ? path.depth - 1 : 0]; }
};
// Reads "node.attr..." into a plug; on failure `error` says why ("No object matches name: x",
// "No attribute 'foo' on node 'pCube1'").
bool findPlug(const std::string& text, NamedPlug& out, std::string& error);
// "node.attr[3].child" written back with long names.
std::string plugName(const dg::Node& node, const dg::PlugPath& path, bool longNames = true);

// The shape below a transform of a given api type (or the node itself when it is one), or null.
dg::Node* shapeOf(dg::Node& node, MFn::Type type);

// Splits "pCube1.vtx[3:7]" into the object and the component part ("vtx", 3, 7); false when it has none.
struct ComponentRange {
  std::string object;
  std::string kind;  // vtx, e, f, map
  int first = 0;
  int last = -1;  // -1: every element ("[*]")
};
bool splitComponent(const std::string& text, ComponentRange& out);

}  // namespace loom::scenecmds
