#pragma once
// The UV operations behind polyForceUV, polyAutoProjection, polyMapCut, polyMapSewMove, polyLayoutUV and
// unfold, each described once: the command flags it reads, the history node type that makes it again on
// every evaluation (its parameters as attributes, with the components it works on), and the kernel call
// that does it. The command edits a mesh without history in place with the same call. unfold has no node
// type of its own: it only moves UVs, and its result goes into history as UV tweaks, as the host's
// tweak commands do.

#include <string>
#include <vector>

#include <maya/MFn.h>
#include <maya/MMatrix.h>

#include "dg/node.h"
#include "mesh/mesh.h"
#include "uvcmds/uv_targets.h"

namespace loom::uvcmds {

enum class ParamKind { number, integer, boolean };

// One parameter: the node's attribute, named as the command's flag.
struct UvParam {
  const char* longName;
  const char* shortName;
  ParamKind kind;
  double defaultValue;
};

// Parameter values in the order of the operation's params.
using ParamValues = std::vector<double>;

struct UvOperation {
  const char* nodeType;  // null: applied as UV tweaks
  MFn::Type apiType;
  Element element;  // what the operation works on
  std::vector<UvParam> params;
  // Changes the UVs of `mesh` (its current set) for `elements`; `world` is the shape's object-to-world
  // matrix at the time of the command. Fails with the mesh unchanged and the reason.
  bool (*apply)(mesh::Mesh& mesh, const std::vector<int>& elements, const ParamValues& values, const MMatrix& world,
                std::string* why);
};

enum class UvOp { forceUv, autoProjection, mapCut, mapSewMove, layout, unfold };
const UvOperation& uvOperation(UvOp op);

// The unfold's edit of `mesh` (as its operation's apply), also giving the UVs it moved, ascending, when
// `moved` is given: no other UV of the set changed.
bool unfoldMesh(mesh::Mesh& mesh, const std::vector<int>& uvs, const ParamValues& values, std::vector<int>* moved,
                std::string* why);

// Registers the node types of the operations (once; later calls do nothing).
void registerUvNodeTypes();

// Gives a node of the operation's type what it works on: the item's components, the values, the matrix.
void setNodeInputs(dg::Node& node, const MeshItem& item, const ParamValues& values, const MMatrix& world);
// Why the node's last evaluation left its input as it was; empty when it made its edit.
std::string lastFailure(dg::Node& node);

}  // namespace loom::uvcmds
