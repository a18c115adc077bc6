#pragma once
// What the UV commands work on: per mesh, the components given (or the whole mesh), turned into the kind
// of element each command wants; and an edit of those meshes that is undone and redone whole.

#include <functional>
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

// The item's elements of the kind wanted: faces touching the components, edges of faces, UVs (of the set
// `uvSet`, "" for the current one) of faces, vertices or edges (the whole mesh: all of them).
std::vector<int> elementsOf(const MeshItem& item, const mesh::Mesh& mesh, Element wanted, const std::string& uvSet = "");

// Runs `op` on a copy of each item's mesh and stores the results; when any fails, those already stored are
// put back and the call fails with its reason. On success the call is made undoable.
using MeshOp = std::function<bool(mesh::Mesh&, const MeshItem&, std::string&)>;
MStatus editItems(cmd::HostCall& call, const std::vector<MeshItem>& items, const MeshOp& op);

}  // namespace loom::uvcmds
