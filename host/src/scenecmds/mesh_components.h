#pragma once
// The mesh components a scene command is given (or finds selected), per mesh and kind, as the selection
// list merges them.

#include <string>
#include <vector>

#include <maya/MSelectionList.h>

#include "cmd/host_command.h"
#include "dg/node.h"
#include "mesh/mesh.h"

namespace loom::scenecmds {

struct ShapeComponents {
  dg::Node* shape = nullptr;
  dg::Node* object = nullptr;  // the name the strings start with (the transform when there is one)
  std::string kind;            // vtx, e, f or map
  std::vector<int> ids;  // ascending, each once (a tool converts one shell at a time: no node per id)
};

// Sorts ids and drops repeats (ids that came in ascending order are only checked).
void keepAscending(std::vector<int>& ids);

MSelectionList currentSelection();
// Every name must match something; the first that does not is the call's error.
bool listOf(cmd::HostCall& call, const std::vector<std::string>& names, MSelectionList& out);

// The number of elements of a kind ("vtx", "e", "f", "map": UVs of the current set).
int elementCount(const mesh::Mesh& m, const std::string& kind);
// The mesh components named (the active selection when none is), one entry per mesh and kind. A whole
// mesh stands for all its faces when `wholeObjects` is set, and is skipped otherwise.
bool gatherComponents(cmd::HostCall& call, const std::vector<std::string>& names, bool wholeObjects,
                      std::vector<ShapeComponents>& out);
// "pCube1.f[2:4]" strings for the components, runs of ids joined unless `flat`.
std::vector<std::string> componentStrings(const ShapeComponents& c, bool flat);

}  // namespace loom::scenecmds
