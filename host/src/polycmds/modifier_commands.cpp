// The commands that change the selected (or named) components of meshes: polyExtrudeFacet, polyBevel,
// polyMergeVertex, polyDelEdge, polySubdivideEdge, polyConnectComponents, polyCollapseEdge and polySmooth.
// Each applies its operation to every mesh given, through a new history node per mesh (answered by name)
// or on the mesh itself, and undoes and redoes all of them as one.
#include <maya/MAngle.h>
#include <maya/MDistance.h>
#include <maya/MSyntax.h>

#include "core/progress.h"
#include "dg/mesh_shape.h"
#include "polycmds/poly_commands.h"
#include "polycmds/poly_edits.h"
#include "polycmds/poly_targets.h"
#include "scenecmds/construction_history.h"
#include "scenecmds/selection.h"

namespace loom::polycmds {

using cmd::HostCall;

// Returns one value per parameter, in op.params order, as writeOpInput stores them on the node.
// Distances are converted from the UI unit to centimetres, so with millimetres 5 gives 0.5. Angles
// become radians; an angle's default is in degrees, so a default of 90 gives about 1.5708.
std::vector<double> flagValues(const HostCall& call, const PolyOp& op) {
  const MArgDatabase& args = call.args();
  const double cm = MDistance(1.0, MDistance::uiUnit()).as(MDistance::kCentimeters);
  std::vector<double> values;
  for (const Param& p : op.params) {
    // A parameter with an empty short flag has no flag and always takes its default.
    const bool given = *p.flagShort && args.isFlagSet(p.flagShort);
    double v = p.defaultValue;
    switch (p.kind) {
      case ParamKind::Boolean:
        if (given) v = args.flagArgumentBool(p.flagShort, 0) ? 1.0 : 0.0;
        break;
      case ParamKind::Integer:
        if (given) v = args.flagArgumentInt(p.flagShort, 0);
        break;
      case ParamKind::Number:
        if (given) v = args.flagArgumentDouble(p.flagShort, 0);
        break;
      case ParamKind::Distance:
        if (given) v = args.flagArgumentDouble(p.flagShort, 0) * cm;
        break;
      case ParamKind::Angle:
        v = given ? MAngle(args.flagArgumentDouble(p.flagShort, 0), MAngle::uiUnit()).asRadians()
                  : MAngle(p.defaultValue, MAngle::kDegrees).asRadians();
        break;
    }
    values.push_back(v);
  }
  return values;
}

MSyntax opSyntax(const PolyOp& op) {
  MSyntax syntax;
  // Zero or more object names are accepted.
  syntax.setObjectType(MSyntax::kStringObjects, 0);
  for (const Param& p : op.params) {
    // Flagless parameters live on the node only. Distances and angles take a plain double, which
    // flagValues converts.
    if (!*p.flagShort) continue;
    const MSyntax::MArgType type = p.kind == ParamKind::Boolean   ? MSyntax::kBoolean
                                   : p.kind == ParamKind::Integer ? MSyntax::kLong
                                                                  : MSyntax::kDouble;
    syntax.addFlag(p.flagShort, p.flagLong, type);
  }
  syntax.addFlag("ch", "constructionHistory", MSyntax::kBoolean);
  syntax.addFlag("n", "name", MSyntax::kString);
  return syntax;
}

bool historyFlag(const HostCall& call) { return scenecmds::historyWanted(call.args()); }

MStatus nodeNameFlag(HostCall& call, std::string& name) {
  // Without -n the caller's name is left as it was, so a default set beforehand survives.
  if (!call.args().isFlagSet("n")) return MS::kSuccess;
  name = call.args().flagArgumentString("n", 0).asChar();
  if (!dg::isValidNodeName(name)) return call.error("Invalid name: " + name);
  return MS::kSuccess;
}

namespace {

MStatus modifierCommand(HostCall& call, const PolyOp& op) {
  const ProgressTask task(op.command);  // a smooth of a large mesh shows how far it has come
  std::string name;
  if (!nodeNameFlag(call, name)) return MS::kFailure;
  std::vector<PolyTarget> targets;
  if (!gatherTargets(call, call.objects(), op.targets, targets)) return MS::kFailure;
  OpInput base;
  base.values = flagValues(call, op);
  const bool history = historyFlag(call);
  auto set = std::make_shared<EditSet>();
  set->selectionBefore = scenecmds::activeSelectionNames();
  std::vector<std::string> nodes;
  std::vector<dg::Node*> shapes;
  for (const PolyTarget& t : targets) {
    // Each target starts from the shared flag values and takes its own component kind and ids.
    OpInput input = base;
    input.kind = t.kind;
    input.ids = t.ids;
    if (op.targets == Targets::WholeMesh && t.kind != kWholeMesh) {
      // Faces stand for their mesh only when they are all of it: the operation works on whole meshes.
      std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*t.shape);
      if (!m || static_cast<int>(t.ids.size()) != m->numFaces()) {
        // Undoing the set rolls back the meshes already changed and restores the earlier selection
        // before the error returns.
        set->undo();
        return call.error("Works on whole meshes: select the object or all of its faces (" + t.shape->name + ")");
      }
      input.kind = kWholeMesh;
      input.ids.clear();
    }
    const int worldScale = op.paramIndex("worldScale");
    // A worldScale parameter, when the operation has one, is set for each mesh from its path
    // rather than from any flag.
    if (worldScale >= 0) input.values[static_cast<std::size_t>(worldScale)] = worldScaleOf(t.path);
    ShapeEdit edit;
    // The -n name is passed only while no history node has been made; later meshes get an empty
    // name.
    if (!applyToShape(call, op, *t.shape, input, history, nodes.empty() ? name : "", edit)) {
      set->undo();
      return MS::kFailure;
    }
    if (edit.node()) nodes.push_back(edit.node()->name);
    shapes.push_back(t.shape);
    set->edits.push_back(std::move(edit));
  }
  // Operations marked dropsSelection leave the selection without the changed meshes' components;
  // the others keep it as it was.
  set->selectionAfter = op.dropsSelection ? selectionWithout(shapes) : set->selectionBefore;
  if (op.dropsSelection) scenecmds::replaceActiveSelection(set->selectionAfter);
  call.setResult(mel::Value(nodes));
  setUndo(call, set);
  return MS::kSuccess;
}

}  // namespace

void installModifierCommands(cmd::CommandRegistry& registry) {
  for (const PolyOp& op : polyOps()) {
    // Operations that take corners or no targets are left out of this loop. `which` points into
    // the table that polyOps returns.
    if (op.targets == Targets::Corners || op.targets == Targets::None) continue;
    const PolyOp* which = &op;
    cmd::registerHostCommand(registry, op.command, opSyntax(op), [which](HostCall& call) { return modifierCommand(call, *which); });
  }
}

}  // namespace loom::polycmds
