#include "uvcmds/uv_commands.h"

#include <array>

#include <maya/MSyntax.h>

#include "api/mesh_target.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/uvops/uv_seams.h"
#include "mesh/uvops/uv_unfold.h"
#include "uvcmds/uv_history.h"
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
int intFlag(const HostCall& call, const char* flag, int fallback) {
  return call.args().isFlagSet(flag) ? call.args().flagArgumentInt(flag, 0) : fallback;
}
bool boolFlag(const HostCall& call, const char* flag, bool fallback) {
  return call.args().isFlagSet(flag) ? call.args().flagArgumentBool(flag, 0) : fallback;
}

// Runs one UV operation over the items of the call (or, for the wrappers below, of the active selection).
MStatus run(HostCall& call, const MeshOp& op, bool selectionOnly = false) {
  std::vector<MeshItem> items;
  const MStatus gathered = selectionOnly ? gatherItems(call, {}, items) : gatherItems(call, items);
  if (!gathered) return gathered;
  if (items.empty()) return call.error("nothing selected or named to work on");
  return editItems(call, items, op);
}

MStatus polyEditUV(HostCall& call) {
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
  // The new positions are worked out on a copy of each mesh, then given to the mesh (or its history).
  auto graph = std::make_shared<GraphEdit>();
  bool moved = false;
  for (const MeshItem& item : items) {
    api::MeshTarget target;
    const auto current = target.attach(item.path) ? target.mesh() : nullptr;
    if (!current) continue;
    if (current->findUvSet(uvSet) < 0) {
      graph->undo();
      return call.error(item.path.partialPathName().asChar() + std::string(" has no UV set ") + uvSet);
    }
    const std::vector<int> ids = elementsOf(item, *current, Element::uvs, uvSet);
    if (ids.empty()) continue;
    std::string why;
    std::shared_ptr<mesh::Mesh> edited = dg::copyMesh(*current);
    MStatus status = mesh::editUvs(*edited, ids, edit, uvSet, &why) ? MStatus(MS::kSuccess) : MStatus(MS::kFailure);
    if (status) {
      const mesh::UvSet& uvs = edited->uvSet(edited->findUvSet(uvSet));
      std::vector<float> u, v;
      for (int id : ids) {
        u.push_back(uvs.u[static_cast<std::size_t>(id)]);
        v.push_back(uvs.v[static_cast<std::size_t>(id)]);
      }
      status = moveUvs(*target.shape(), uvSet, ids, u, v, *graph, why);
    }
    if (!status) {
      graph->undo();
      return call.error(why);
    }
    moved = true;
  }
  if (!moved) return call.error("no UVs to edit among the objects given");
  call.setUndo([graph] { graph->undo(); }, [graph] { graph->redo(); });
  return MS::kSuccess;
}

MStatus polyForceUV(HostCall& call) {
  if (!call.args().isFlagSet("uni")) return call.error("only -unitize is supported");
  return run(call, [](mesh::Mesh& m, const MeshItem& item, std::string& why) {
    return mesh::unitizeUvs(m, elementsOf(item, m, Element::faces), "", &why);
  });
}

mesh::UvLayoutMode layoutMode(int value) { return static_cast<mesh::UvLayoutMode>(std::clamp(value, 0, 3)); }
mesh::UvScaleMode scaleMode(int value) { return static_cast<mesh::UvScaleMode>(std::clamp(value, 0, 2)); }

MStatus polyAutoProjection(HostCall& call) {
  mesh::AutoProjection projection;
  projection.planes = intFlag(call, "p", 6);
  projection.optimize = intFlag(call, "o", 0) != 0;
  projection.projectBothDirections = boolFlag(call, "pb", false);
  projection.layout = layoutMode(intFlag(call, "l", 2));
  projection.scale = scaleMode(intFlag(call, "sc", 1));
  projection.percentSpace = doubleFlag(call, "ps", 0.2);
  const bool worldSpace = boolFlag(call, "ws", false);
  return run(call, [&](mesh::Mesh& m, const MeshItem& item, std::string& why) {
    mesh::AutoProjection options = projection;
    if (worldSpace) {
      const MMatrix world = item.path.inclusiveMatrix();
      for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c) options.matrix[r * 4 + c] = world(r, c);
    }
    return mesh::autoProjectUvs(m, elementsOf(item, m, Element::faces), options, "", &why);
  });
}

bool cutEdges(mesh::Mesh& m, const MeshItem& item, std::string& why) {
  return mesh::cutUvEdges(m, elementsOf(item, m, Element::edges), "", &why);
}

bool sewEdges(mesh::Mesh& m, const MeshItem& item, std::string& why) {
  return mesh::sewUvEdges(m, elementsOf(item, m, Element::edges), true, "", nullptr, &why);
}

MStatus polyMapCut(HostCall& call) { return run(call, cutEdges); }
MStatus polyMapSewMove(HostCall& call) { return run(call, sewEdges); }

// "polyPerformAction <command> <selection kind> <0|1>": the menu's way of running a UV command on the
// selection; only the map cut is wired to it here.
MStatus polyPerformAction(HostCall& call) {
  const std::vector<std::string>& words = call.objects();
  if (words.empty() || words[0] != "polyMapCut")
    return call.error("only polyMapCut can be performed, not " + (words.empty() ? std::string("nothing") : words[0]));
  return run(call, cutEdges, true);
}

// "performPolyMapSewMove 0": the menu item's sew-move on the selected edges.
MStatus performPolyMapSewMove(HostCall& call) { return run(call, sewEdges, true); }

MStatus polyLayoutUV(HostCall& call) {
  mesh::UvLayout layout;
  layout.scale = scaleMode(intFlag(call, "sc", 1));
  layout.mode = layoutMode(intFlag(call, "l", 2));
  layout.rotate = static_cast<mesh::UvRotateMode>(std::clamp(intFlag(call, "rbf", 0), 0, 2));
  layout.flipReversed = intFlag(call, "fr", 1) != 0;
  layout.percentSpace = doubleFlag(call, "ps", 0.2);
  return run(call, [&](mesh::Mesh& m, const MeshItem& item, std::string& why) {
    return mesh::layoutUvs(m, elementsOf(item, m, Element::faces), layout, "", &why);
  });
}

MStatus unfold(HostCall& call) {
  mesh::UnfoldOptions options;
  options.iterations = intFlag(call, "i", options.iterations);
  options.stoppingThreshold = doubleFlag(call, "ss", options.stoppingThreshold);
  options.globalBlend = doubleFlag(call, "gb", options.globalBlend);
  options.globalMethodBlend = doubleFlag(call, "gmb", options.globalMethodBlend);
  options.pinUvBorder = boolFlag(call, "pub", false);
  options.pinSelected = boolFlag(call, "ps", false);
  options.pinUnselected = boolFlag(call, "pu", false);
  options.useScale = boolFlag(call, "us", false);
  options.scale = doubleFlag(call, "s", 1.0);
  return run(call, [&](mesh::Mesh& m, const MeshItem& item, std::string& why) {
    return mesh::unfoldUvs(m, elementsOf(item, m, Element::uvs), options, nullptr, "", &why);
  });
}

// "constructionHistory -toggle on|off", "constructionHistory -q -toggle": whether edits of meshes without
// history give them history.
MStatus constructionHistory(HostCall& call) {
  if (call.isQuery()) {
    call.setResult(mel::Value(constructionHistoryOn() ? 1 : 0));
    return MS::kSuccess;
  }
  if (call.args().isFlagSet("tgl")) setConstructionHistoryOn(call.args().flagArgumentBool("tgl", 0));
  return MS::kSuccess;
}

void add(cmd::CommandRegistry& registry, const char* name, MSyntax syntax, cmd::HostCommandFunction function) {
  cmd::registerHostCommand(registry, name, syntax, std::move(function));
}

}  // namespace

void installUvCommands(cmd::CommandRegistry& registry) {
  // A fresh host state starts with history on, as the host does.
  setConstructionHistoryOn(true);
  MSyntax history;
  history.addFlag("tgl", "toggle", MSyntax::kBoolean);
  history.enableQuery(true);
  add(registry, "constructionHistory", history, constructionHistory);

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
  add(registry, "polyEditUV", edit, polyEditUV);

  MSyntax force = componentSyntax();
  force.addFlag("uni", "unitize");
  add(registry, "polyForceUV", force, polyForceUV);

  MSyntax projection = componentSyntax();
  projection.addFlag("p", "planes", MSyntax::kLong);
  projection.addFlag("o", "optimize", MSyntax::kLong);
  projection.addFlag("pb", "projectBothDirections", MSyntax::kBoolean);
  projection.addFlag("l", "layout", MSyntax::kLong);
  projection.addFlag("sc", "scaleMode", MSyntax::kLong);
  projection.addFlag("ps", "percentageSpace", MSyntax::kDouble);
  projection.addFlag("ws", "worldSpace", MSyntax::kBoolean);
  projection.addFlag("lm", "layoutMethod", MSyntax::kLong);
  projection.addFlag("ibd", "insertBeforeDeformers", MSyntax::kBoolean);
  projection.addFlag("cm", "createNewMap", MSyntax::kBoolean);
  projection.addFlag("ch", "constructionHistory", MSyntax::kBoolean);
  add(registry, "polyAutoProjection", projection, polyAutoProjection);

  add(registry, "polyMapCut", componentSyntax(), polyMapCut);
  add(registry, "polyMapSewMove", componentSyntax(), polyMapSewMove);
  add(registry, "polyPerformAction", componentSyntax(), polyPerformAction);
  add(registry, "performPolyMapSewMove", componentSyntax(), performPolyMapSewMove);

  MSyntax layout = componentSyntax();
  layout.addFlag("sc", "scale", MSyntax::kLong);
  layout.addFlag("se", "separate", MSyntax::kLong);
  layout.addFlag("rbf", "rotateForBestFit", MSyntax::kLong);
  layout.addFlag("fr", "flipReversed", MSyntax::kLong);
  layout.addFlag("ps", "percentageSpace", MSyntax::kDouble);
  layout.addFlag("l", "layout", MSyntax::kLong);
  add(registry, "polyLayoutUV", layout, polyLayoutUV);

  MSyntax unfolding = componentSyntax();
  unfolding.addFlag("i", "iterations", MSyntax::kLong);
  unfolding.addFlag("ss", "stoppingThreshold", MSyntax::kDouble);
  unfolding.addFlag("gb", "globalBlend", MSyntax::kDouble);
  unfolding.addFlag("gmb", "globalMethodBlend", MSyntax::kDouble);
  unfolding.addFlag("pub", "pinUvBorder", MSyntax::kBoolean);
  unfolding.addFlag("ps", "pinSelected", MSyntax::kBoolean);
  unfolding.addFlag("pu", "pinUnselected", MSyntax::kBoolean);
  unfolding.addFlag("us", "useScale", MSyntax::kBoolean);
  unfolding.addFlag("s", "scale", MSyntax::kDouble);
  add(registry, "unfold", unfolding, unfold);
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
