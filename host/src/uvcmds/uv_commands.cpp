#include "uvcmds/uv_commands.h"

#include <memory>
#include <string>
#include <vector>

#include <maya/MSyntax.h>

#include "api/mesh_target.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/uvops/uv_edit.h"
#include "scenecmds/construction_history.h"
#include "uvcmds/uv_history.h"
#include "uvcmds/uv_operations.h"
#include "uvcmds/uv_targets.h"

namespace loom::uvcmds {
namespace {

using cmd::HostCall;

MSyntax componentSyntax() {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects, 0);
  return syntax;
}

double doubleFlag(const HostCall& call, const char* flag, double fallback) {
  return call.args().isFlagSet(flag) ? call.args().flagArgumentDouble(flag, 0) : fallback;
}
bool boolFlag(const HostCall& call, const char* flag, bool fallback) {
  return call.args().isFlagSet(flag) ? call.args().flagArgumentBool(flag, 0) : fallback;
}

// The UVs `ids` of the set after `edit`, worked out on a copy of `current`.
bool editedPositions(const mesh::Mesh& current, const std::vector<int>& ids, const mesh::UvEdit& edit,
                     const std::string& uvSet, std::vector<float>& u, std::vector<float>& v, std::string& why) {
  std::shared_ptr<mesh::Mesh> edited = dg::copyMesh(current);
  if (!mesh::editUvs(*edited, ids, edit, uvSet, &why)) return false;
  const mesh::UvSet& uvs = edited->uvSet(edited->findUvSet(uvSet));
  for (int id : ids) {
    u.push_back(uvs.u[static_cast<std::size_t>(id)]);
    v.push_back(uvs.v[static_cast<std::size_t>(id)]);
  }
  return true;
}

// polyEditUV -q -u -v: the u and v of each UV named (or of the UVs of the components named), in id order
// per mesh; -u or -v alone answers that coordinate only, neither of them both.
MStatus queryUvs(HostCall& call) {
  const bool uOnly = call.args().isFlagSet("u") && !call.args().isFlagSet("v");
  const bool vOnly = call.args().isFlagSet("v") && !call.args().isFlagSet("u");
  const bool wantU = !vOnly, wantV = !uOnly;
  const std::string uvSet = call.args().isFlagSet("uvs") ? call.args().flagArgumentString("uvs", 0).asChar() : "";
  std::vector<MeshItem> items;
  const MStatus gathered = gatherItems(call, items);
  if (!gathered) return gathered;
  std::vector<double> out;
  for (const MeshItem& item : items) {
    api::MeshTarget target;
    const auto current = target.attach(item.path) ? target.mesh() : nullptr;
    if (!current) continue;
    const int set = current->findUvSet(uvSet);
    if (set < 0) return call.error(item.path.partialPathName().asChar() + std::string(" has no UV set ") + uvSet);
    const mesh::UvSet& uvs = current->uvSet(set);
    for (int id : elementsOf(item, *current, Element::uvs, uvSet)) {
      if (wantU) out.push_back(uvs.u[static_cast<std::size_t>(id)]);
      if (wantV) out.push_back(uvs.v[static_cast<std::size_t>(id)]);
    }
  }
  call.setResult(mel::Value(out));
  return MS::kSuccess;
}

MStatus polyEditUV(HostCall& call) {
  if (call.isQuery()) return queryUvs(call);
  mesh::UvEdit edit;
  edit.relative = boolFlag(call, "r", true);
  edit.moveU = doubleFlag(call, "u", 0.0);
  edit.moveV = doubleFlag(call, "v", 0.0);
  edit.setU = call.args().isFlagSet("u");
  edit.setV = call.args().isFlagSet("v");
  edit.pivotU = doubleFlag(call, "pu", 0.0);
  edit.pivotV = doubleFlag(call, "pv", 0.0);
  edit.scaleU = doubleFlag(call, "su", 1.0);
  edit.scaleV = doubleFlag(call, "sv", 1.0);
  edit.angleDegrees = doubleFlag(call, "a", 0.0);
  const std::string uvSet = call.args().isFlagSet("uvs") ? call.args().flagArgumentString("uvs", 0).asChar() : "";
  std::vector<MeshItem> items;
  const MStatus gathered = gatherItems(call, items);
  if (!gathered) return gathered;
  if (items.empty()) return call.error("nothing selected or named to work on");
  auto graph = std::make_shared<GraphEdit>();
  auto refuse = [&](const std::string& why) {
    graph->undo();
    return call.error(why);
  };
  bool moved = false;
  for (const MeshItem& item : items) {
    api::MeshTarget target;
    const auto current = target.attach(item.path) ? target.mesh() : nullptr;
    if (!current) continue;
    if (current->findUvSet(uvSet) < 0)
      return refuse(item.path.partialPathName().asChar() + std::string(" has no UV set ") + uvSet);
    std::string why;
    if (!idsInRange(item, *current, why, uvSet)) return refuse(why);
    const std::vector<int> ids = elementsOf(item, *current, Element::uvs, uvSet);
    if (ids.empty()) continue;
    std::vector<float> u, v;
    if (!editedPositions(*current, ids, edit, uvSet, u, v, why) ||
        !moveUvs(*target.shape(), uvSet, ids, u, v, *graph, why))
      return refuse(why);
    moved = true;
  }
  if (!moved) return call.error("no UVs to edit among the objects given");
  call.setUndo([graph] { graph->undo(); }, [graph] { graph->redo(); });
  return MS::kSuccess;
}

// The values of the operation's parameters: each flag given, else the parameter's default.
ParamValues flagValues(const HostCall& call, const UvOperation& op) {
  ParamValues values;
  for (const UvParam& p : op.params) {
    if (!call.args().isFlagSet(p.shortName)) values.push_back(p.defaultValue);
    else if (p.kind == ParamKind::number) values.push_back(call.args().flagArgumentDouble(p.shortName, 0));
    else if (p.kind == ParamKind::integer) values.push_back(call.args().flagArgumentInt(p.shortName, 0));
    else values.push_back(call.args().flagArgumentBool(p.shortName, 0) ? 1.0 : 0.0);
  }
  return values;
}

// Gives the shape the UVs of `edited` (the current mesh with some UVs moved) through moveUvs. With
// `moved` (ascending), only those UVs can differ, and only they are compared.
MStatus moveChangedUvs(dg::Node& shape, const mesh::Mesh& current, const mesh::Mesh& edited, GraphEdit& graph,
                       std::string& why, const std::vector<int>* moved = nullptr) {
  const mesh::UvSet& before = current.uvSet(current.findUvSet(""));
  const mesh::UvSet& after = edited.uvSet(edited.findUvSet(""));
  std::vector<int> ids;
  std::vector<float> u, v;
  if (moved) {
    ids.reserve(moved->size());
    u.reserve(moved->size());
    v.reserve(moved->size());
    for (int id : *moved) {
      const auto at = static_cast<std::size_t>(id);
      if (after.u[at] == before.u[at] && after.v[at] == before.v[at]) continue;
      ids.push_back(id);
      u.push_back(after.u[at]);
      v.push_back(after.v[at]);
    }
    return ids.empty() ? MStatus(MS::kSuccess) : moveUvs(shape, "", ids, u, v, graph, why);
  }
  // Read through plain pointers: the lists written as it goes would otherwise make every read go through
  // the sets' shared arrays again.
  const float *afterU = after.u.data(), *afterV = after.v.data(), *beforeU = before.u.data(), *beforeV = before.v.data();
  const int count = after.numUvs();
  for (int id = 0; id < count; ++id) {
    if (afterU[id] == beforeU[id] && afterV[id] == beforeV[id]) continue;
    ids.push_back(id);
    u.push_back(afterU[id]);
    v.push_back(afterV[id]);
  }
  return ids.empty() ? MStatus(MS::kSuccess) : moveUvs(shape, "", ids, u, v, graph, why);
}

// Makes the operation's edit of one item: as a node of its type above a mesh with history, or above any
// mesh while history is wanted (-ch as given, else the host's switch); the node makes its edit when it is
// first pulled, here, so that a refusal is known now. Otherwise worked out on a copy and given to the mesh
// as its geometry or, for an operation without a node type, as moved UVs.
MStatus editItem(const UvOperation& op, const MeshItem& item, const ParamValues& values, bool historyWanted,
                 GraphEdit& graph, std::string& why, std::vector<std::string>& nodesMade) {
  api::MeshTarget target;
  const auto current = target.attach(item.path) ? target.mesh() : nullptr;
  if (!current) return MS::kSuccess;
  if (!idsInRange(item, *current, why)) return MS::kFailure;
  const MMatrix world = item.path.inclusiveMatrix();
  dg::Node& shape = *target.shape();
  if (op.nodeType && (historyWanted || dg::shapeHasHistory(shape))) {
    dg::Node* node = nullptr;
    const MStatus status = insertAboveShape(shape, op.nodeType, node, graph, why);
    if (!status) return status;
    setNodeInputs(*node, item, values, world);
    dg::evaluate(*node, dg::pathOf(node->findAttribute("output")));
    nodesMade.push_back(node->name);
    why = lastFailure(*node);
    return why.empty() ? MS::kSuccess : MS::kFailure;
  }
  // Unfolding works on the faces' triangles. Made on the shape's mesh rather than on the copy, they are
  // shared by every later copy of it, so a run of UV edits on one mesh triangulates it once.
  const bool unfolding = &op == &uvOperation(UvOp::unfold);
  if (unfolding) current->triangulation();
  std::shared_ptr<mesh::Mesh> edited = dg::copyMesh(*current);
  if (unfolding && !op.nodeType) {
    std::vector<int> moved;
    if (!unfoldMesh(*edited, elementsOf(item, *current, op.element), values, &moved, &why)) return MS::kFailure;
    return moveChangedUvs(shape, *current, *edited, graph, why, &moved);
  }
  if (!op.apply(*edited, elementsOf(item, *current, op.element), values, world, &why)) return MS::kFailure;
  return op.nodeType ? replaceGeometry(shape, std::move(edited), graph)
                     : moveChangedUvs(shape, *current, *edited, graph, why);
}

// Runs one UV operation on the items of the call (or, for the menu forms, of the active selection); a
// refusal on any of them takes back what was made for the others.
MStatus runOperation(HostCall& call, UvOp which, bool selectionOnly = false) {
  const UvOperation& op = uvOperation(which);
  const ParamValues values = flagValues(call, op);
  std::vector<MeshItem> items;
  const MStatus gathered = selectionOnly ? gatherItems(call, {}, items) : gatherItems(call, items);
  if (!gathered) return gathered;
  if (items.empty()) return call.error("nothing selected or named to work on");
  const bool historyWanted = scenecmds::historyWanted(call.args());
  auto graph = std::make_shared<GraphEdit>();
  std::vector<std::string> nodesMade;
  for (const MeshItem& item : items) {
    std::string why;
    if (!editItem(op, item, values, historyWanted, *graph, why, nodesMade)) {
      graph->undo();
      return call.error(why.empty() ? std::string("the mesh could not be changed") : why);
    }
  }
  // The command answers the nodes it put into the meshes' history, as the host's do.
  if (!nodesMade.empty()) call.setResult(mel::Value(nodesMade));
  call.setUndo([graph] { graph->undo(); }, [graph] { graph->redo(); });
  return MS::kSuccess;
}

MStatus polyForceUV(HostCall& call) {
  if (!call.args().isFlagSet("uni")) return call.error("only -unitize is supported");
  return runOperation(call, UvOp::forceUv);
}

MStatus polyAutoProjection(HostCall& call) { return runOperation(call, UvOp::autoProjection); }
MStatus polyMapCut(HostCall& call) { return runOperation(call, UvOp::mapCut); }
MStatus polyMapSewMove(HostCall& call) { return runOperation(call, UvOp::mapSewMove); }
MStatus polyLayoutUV(HostCall& call) { return runOperation(call, UvOp::layout); }
MStatus unfold(HostCall& call) { return runOperation(call, UvOp::unfold); }

// "polyPerformAction <command> <selection kind> <0|1>": the menu's way of running a UV command on the
// selection; only the map cut is wired to it here.
MStatus polyPerformAction(HostCall& call) {
  const std::vector<std::string>& words = call.objects();
  if (words.empty() || words[0] != "polyMapCut")
    return call.error("only polyMapCut can be performed, not " + (words.empty() ? std::string("nothing") : words[0]));
  return runOperation(call, UvOp::mapCut, true);
}

// "performPolyMapSewMove 0": the menu item's sew-move on the selected edges.
MStatus performPolyMapSewMove(HostCall& call) { return runOperation(call, UvOp::mapSewMove, true); }

// The component syntax with a flag per parameter of the operation.
MSyntax operationSyntax(UvOp which) {
  const UvOperation& op = uvOperation(which);
  MSyntax syntax = componentSyntax();
  for (const UvParam& p : op.params) {
    const MSyntax::MArgType type = p.kind == ParamKind::number    ? MSyntax::kDouble
                                   : p.kind == ParamKind::integer ? MSyntax::kLong
                                                                  : MSyntax::kBoolean;
    syntax.addFlag(p.shortName, p.longName, type);
  }
  return syntax;
}

void add(cmd::CommandRegistry& registry, const char* name, MSyntax syntax, cmd::HostCommandFunction function) {
  cmd::registerHostCommand(registry, name, syntax, std::move(function));
}

}  // namespace

void installUvCommands(cmd::CommandRegistry& registry) {
  registerUvNodeTypes();
  MSyntax edit = componentSyntax();
  edit.addFlag("u", "uValue", MSyntax::kDouble);
  edit.addFlag("v", "vValue", MSyntax::kDouble);
  edit.addFlag("r", "relative", MSyntax::kBoolean);
  edit.addFlag("pu", "pivotU", MSyntax::kDouble);
  edit.addFlag("pv", "pivotV", MSyntax::kDouble);
  edit.addFlag("su", "scaleU", MSyntax::kDouble);
  edit.addFlag("sv", "scaleV", MSyntax::kDouble);
  edit.addFlag("a", "angle", MSyntax::kDouble);
  edit.addFlag("uvs", "uvSetName", MSyntax::kString);
  edit.enableQuery();
  edit.makeFlagQueryWithFullArgs("uvs", false);
  add(registry, "polyEditUV", edit, polyEditUV);

  MSyntax force = componentSyntax();
  force.addFlag("uni", "unitize");
  add(registry, "polyForceUV", force, polyForceUV);

  // Flags the host has that change nothing here are accepted all the same.
  MSyntax projection = operationSyntax(UvOp::autoProjection);
  projection.addFlag("lm", "layoutMethod", MSyntax::kLong);
  projection.addFlag("ibd", "insertBeforeDeformers", MSyntax::kBoolean);
  projection.addFlag("cm", "createNewMap", MSyntax::kBoolean);
  projection.addFlag("ch", "constructionHistory", MSyntax::kBoolean);
  add(registry, "polyAutoProjection", projection, polyAutoProjection);

  add(registry, "polyMapCut", componentSyntax(), polyMapCut);
  add(registry, "polyMapSewMove", componentSyntax(), polyMapSewMove);
  add(registry, "polyPerformAction", componentSyntax(), polyPerformAction);
  add(registry, "performPolyMapSewMove", componentSyntax(), performPolyMapSewMove);

  MSyntax layout = operationSyntax(UvOp::layout);
  layout.addFlag("se", "separate", MSyntax::kLong);
  add(registry, "polyLayoutUV", layout, polyLayoutUV);

  add(registry, "unfold", operationSyntax(UvOp::unfold), unfold);
}

bool ensureUvCommands() {
  static const bool registered = (cmd::registerCommandFamily(installUvCommands), true);
  return registered;
}

namespace {
// Linked into the shared host library whole, this registers the family there without anyone calling it.
const bool registeredAtLoad = ensureUvCommands();
}  // namespace

}  // namespace loom::uvcmds
