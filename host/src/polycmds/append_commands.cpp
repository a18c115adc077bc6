// polyAppendVertex, which adds one polygon to a mesh from existing vertices (-v, ids kept) and new points
// (-p, object space) in the order written, and polyCreateFacet, which makes a new mesh of one polygon under
// a new transform, left selected and in the default shading group as every new mesh is.

#include <maya/MArgList.h>
#include <maya/MDistance.h>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "polycmds/poly_commands.h"
#include "polycmds/poly_edits.h"
#include "polycmds/poly_nodes.h"
#include "polycmds/poly_targets.h"
#include "scenecmds/new_mesh_object.h"
#include "scenecmds/selection.h"

namespace loom::polycmds {

namespace {

using cmd::HostCall;

// The corners in the order their flags were written: MArgDatabase keeps the uses of each flag apart, but
// the polygon's corners interleave -v and -p.
MStatus readCorners(HostCall& call, bool vertices, OpInput& input) {
  const MArgList& raw = call.rawArgs();
  const double cm = MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters);
  for (unsigned i = 0; i < raw.length();) {
    const std::string word = raw.asString(i).asChar();
    if (vertices && (word == "-v" || word == "-vertex")) {
      MStatus ok;
      const int v = raw.asInt(i + 1, &ok);
      if (!ok || v < 0) return call.error("-vertex needs a vertex id");
      input.cornerVertices.push_back(v);
      i += 2;
    } else if (word == "-p" || word == "-point") {
      unsigned at = i + 1;
      MStatus ok;
      const MPoint p = raw.asPoint(at, 3, &ok);
      if (!ok) return call.error("-point needs three numbers");
      input.cornerVertices.push_back(-1);
      input.cornerPoints.push_back({static_cast<float>(p.x * cm), static_cast<float>(p.y * cm), static_cast<float>(p.z * cm)});
      i = at;
    } else {
      ++i;
    }
  }
  return MS::kSuccess;
}

MStatus appendVertexCommand(HostCall& call, const PolyOp& op) {
  std::string name;
  if (!nodeNameFlag(call, name)) return MS::kFailure;
  OpInput input;
  input.values = flagValues(call, op);
  if (!readCorners(call, true, input)) return MS::kFailure;
  if (input.cornerVertices.size() < 3) return call.error("A polygon needs at least three corners (-vertex or -point)");
  std::vector<PolyTarget> targets;
  if (!gatherTargets(call, call.objects(), Targets::Corners, targets)) return MS::kFailure;
  if (targets.size() != 1) return call.error("Give one mesh to append to");
  auto set = std::make_shared<EditSet>();
  set->selectionBefore = set->selectionAfter = scenecmds::activeSelectionNames();
  ShapeEdit edit;
  if (!applyToShape(call, op, *targets[0].shape, input, historyFlag(call), name, edit)) return MS::kFailure;
  std::vector<std::string> result;
  if (edit.node()) result.push_back(edit.node()->name);
  set->edits.push_back(std::move(edit));
  call.setResult(mel::Value(result));
  setUndo(call, set);
  return MS::kSuccess;
}

MStatus createFacetCommand(HostCall& call, const PolyOp& op) {
  std::string name = "polySurface1";
  if (!nodeNameFlag(call, name)) return MS::kFailure;
  OpInput input;
  input.values = flagValues(call, op);
  if (!readCorners(call, false, input)) return MS::kFailure;
  // Checked before anything is made.
  auto facet = std::make_shared<mesh::Mesh>();
  std::string why;
  if (!op.apply(mesh::Mesh(), op, input, *facet, &why)) return call.error(why);
  dg::NodeType* historyType = historyFlag(call) ? dg::TypeRegistry::instance().find(op.nodeType) : nullptr;
  scenecmds::makeMeshObject(
      call, name, historyType, [&](dg::Node& node) { writeOpInput(node, op, input); }, std::move(facet));
  return MS::kSuccess;
}

// The corner flags are read in order from the raw arguments; the schema only has to let them through.
MSyntax cornerSyntax(const PolyOp& op, bool vertices) {
  MSyntax syntax = opSyntax(op);
  if (vertices) {
    syntax.addFlag("v", "vertex", MSyntax::kLong);
    syntax.makeFlagMultiUse("v");
  }
  syntax.addFlag("p", "point", MSyntax::kDouble, MSyntax::kDouble, MSyntax::kDouble);
  syntax.makeFlagMultiUse("p");
  syntax.addFlag("h", "hole", MSyntax::kBoolean);
  return syntax;
}

}  // namespace

void installAppendCommands(cmd::CommandRegistry& registry) {
  const PolyOp* append = findOp("polyAppendVertex");
  cmd::registerHostCommand(registry, append->command, cornerSyntax(*append, true),
                           [append](HostCall& call) { return appendVertexCommand(call, *append); });
  const PolyOp* create = findOp("polyCreateFacet");
  cmd::registerHostCommand(registry, create->command, cornerSyntax(*create, false),
                           [create](HostCall& call) { return createFacetCommand(call, *create); });
}

}  // namespace loom::polycmds
