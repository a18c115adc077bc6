// polySelect: selects the edges of a shortest path between two vertices, of the loop or of the ring
// through an edge, on the named mesh (or the first one selected), and answers their ids.
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "api/component.h"
#include "dg/mesh_shape.h"
#include "mesh/ops/select_walk.h"
#include "polycmds/poly_commands.h"
#include "polycmds/poly_targets.h"
#include "scenecmds/selection.h"

namespace loom::polycmds {

namespace {

using cmd::HostCall;

// Exactly one of the three walk flags must be set. Targets::Corners lets any mesh or component
// name through, and the result must come down to a single mesh.
MStatus polySelectCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  const bool path = args.isFlagSet("sep"), loop = args.isFlagSet("el"), ring = args.isFlagSet("er");
  if (int(path) + int(loop) + int(ring) != 1) return call.error("Give one of -shortestEdgePath, -edgeLoop, -edgeRing");
  std::vector<PolyTarget> targets;
  if (!gatherTargets(call, call.objects(), Targets::Corners, targets)) return MS::kFailure;
  if (targets.size() != 1) return call.error("Give one mesh");
  const PolyTarget& target = targets[0];
  std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*target.shape);
  if (!m) return call.error(target.shape->name + " has no mesh");
  std::vector<int> edges;
  std::string why;
  bool ok = false;
  if (path) {
    // The shortest path takes the flag's two arguments as its start and end vertex ids.
    ok = mesh::ops::shortestEdgePath(*m, args.flagArgumentInt("sep", 0), args.flagArgumentInt("sep", 1), edges, &why);
  } else {
    const int edge = args.flagArgumentInt(loop ? "el" : "er", 0);
    ok = loop ? mesh::ops::edgeLoop(*m, edge, edges, &why) : mesh::ops::edgeRing(*m, edge, edges, &why);
  }
  if (!ok) return call.error(why);
  // The ids are set as the result before any selection change, so with -noSelection the command
  // only answers the ids.
  call.setResult(mel::Value(edges));
  if (args.isFlagSet("ns")) return MS::kSuccess;
  // The full selection names are captured before and after the change, so undo and redo replace
  // the whole selection rather than replaying the adjustment.
  const std::vector<std::string> before = scenecmds::activeSelectionNames();
  MSelectionList list;
  list.add(target.path, api::makeComponent(MFn::kMeshEdgeComponent, edges));
  // Add wins over deselect, and deselect over toggle. The replace flag is not read: replacing is
  // what happens when none of the others is set.
  const MGlobal::ListAdjustment how = args.isFlagSet("add") ? MGlobal::kAddToList
                                      : args.isFlagSet("d") ? MGlobal::kRemoveFromList
                                      : args.isFlagSet("tgl") ? MGlobal::kXORWithList
                                                              : MGlobal::kReplaceList;
  MGlobal::setActiveSelectionList(list, how);
  const std::vector<std::string> after = scenecmds::activeSelectionNames();
  call.setUndo([before] { scenecmds::replaceActiveSelection(before); },
               [after] { scenecmds::replaceActiveSelection(after); });
  return MS::kSuccess;
}

}  // namespace

// Takes at most one object name. The shortest-path flag takes two integers, and the loop and ring
// flags take one edge id each.
void installSelectCommands(cmd::CommandRegistry& registry) {
  MSyntax syntax;
  syntax.setObjectType(MSyntax::kStringObjects, 0, 1);
  syntax.addFlag("sep", "shortestEdgePath", MSyntax::kLong, MSyntax::kLong);
  syntax.addFlag("el", "edgeLoop", MSyntax::kLong);
  syntax.addFlag("er", "edgeRing", MSyntax::kLong);
  syntax.addFlag("ns", "noSelection");
  syntax.addFlag("r", "replace");
  syntax.addFlag("add", "add");
  syntax.addFlag("d", "deselect");
  syntax.addFlag("tgl", "toggle");
  cmd::registerHostCommand(registry, "polySelect", syntax, polySelectCommand);
}

}  // namespace loom::polycmds
