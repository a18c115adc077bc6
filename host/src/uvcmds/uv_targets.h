#pragma once
// What the UV commands work on: per mesh, the components given (or the whole mesh), turned into the kind
// of element each command wants.

#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MStatus.h>

#include "cmd/host_command.h"
#include "mesh/mesh.h"

namespace loom::uvcmds {

enum class Element { faces, edges, uvs };

struct MeshItem {
  MDagPath path;
  MFn::Type kind = MFn::kInvalid;  // the component type, or kInvalid for the whole mesh
  std::vector<int> ids;
};

// The items of the objects given to the call (or of the active selection), one per mesh in first-seen
// order with their components merged. Fails, naming the object, for one that is not a mesh or part of one.
MStatus gatherItems(cmd::HostCall& call, std::vector<MeshItem>& items);
// The same over named objects, the active selection when there are none.
MStatus gatherItems(cmd::HostCall& call, const std::vector<std::string>& objects, std::vector<MeshItem>& items);

// True when every component id of the item names an element of the mesh; otherwise false with the first
// that does not in `why` (ids kept in a selection or a node can outlive the elements they named).
bool idsInRange(const MeshItem& item, const mesh::Mesh& mesh, std::string& why, const std::string& uvSet = "");

// The item's elements of the kind wanted: faces touching the components, edges of faces, UVs (of the set
// `uvSet`, "" for the current one) of faces, vertices or edges (the whole mesh: all of them). The ids must
// be in range (idsInRange).
std::vector<int> elementsOf(const MeshItem& item, const mesh::Mesh& mesh, Element wanted, const std::string& uvSet = "");

}  // namespace loom::uvcmds
