/*
 * Applies one poly operation to one mesh shape, records how to undo and redo it, and groups those
 * records for each command call. applyToShape takes one of two paths. It either inserts a history
 * node above the shape and evaluates it at once, or it snapshots the shape's geometry attributes
 * and writes the new mesh straight onto the shape. The ShapeEdit it fills holds only the record of
 * the path it took. EditSet undoes its edits newest first and redoes them oldest first, then sets
 * the active selection it saved for that direction.
 */
#include "polycmds/poly_edits.h"

#include <algorithm>

#include "dg/builtins.h"
#include "dg/mesh_shape.h"
#include "polycmds/poly_nodes.h"
#include "scenecmds/scene_names.h"
#include "scenecmds/selection.h"

namespace loom::polycmds {

// Only one of the two records is filled for an edit, so at most one branch acts.
void ShapeEdit::undo() const {
  if (insertion.shape) dg::undoInsertion(insertion);
  if (before) before->before.restore();
}

void ShapeEdit::redo() const {
  if (insertion.shape) dg::redoInsertion(insertion);
  if (after) after->restore();
}

MStatus applyToShape(cmd::HostCall& call, const PolyOp& op, dg::Node& shape, const OpInput& input, bool history,
                     const std::string& nodeName, ShapeEdit& out) {
  ShapeEdit edit;
  std::string why;
  // A shape that already has history always gets a node, whatever -ch says.
  if (history || dg::shapeHasHistory(shape)) {
    if (!dg::insertModifier(shape, dg::ModifierSpec(op.nodeType, "inputPolymesh", "output", nodeName), edit.insertion,
                            &why))
      return call.error(why);
    dg::Node& node = *edit.node();
    writeOpInput(node, op, input);
    // Evaluated now, so that a refusal is the command's error rather than a node passing its input on.
    dg::evaluate(node, dg::pathOf(node.findAttribute("output")));
    why = nodeFailure(node);
    if (!why.empty()) {
      // On refusal the inserted node is taken out again, so the scene is left as it was.
      dg::undoInsertion(edit.insertion);
      return call.error(why);
    }
  } else {
    std::shared_ptr<const mesh::Mesh> current = dg::shapeOutputMesh(shape);
    if (!current) return call.error(shape.name + " has no mesh");
    auto result = std::make_shared<mesh::Mesh>();
    if (!op.apply(*current, op, input, *result, &why)) return call.error(why.empty() ? "the operation failed" : why);
    const dg::BuiltinAttributes& b = dg::builtins();
    edit.before = std::make_shared<scenecmds::SnapshotUndo>();
    // The three geometry attributes are snapshot before the new mesh is set and recaptured after
    // it, which gives undo and redo their values.
    for (const dg::Attribute* a : {b.inMesh, b.cachedInMesh, b.pnts}) edit.before->add(shape, a);
    dg::setShapeGeometry(shape, std::move(result));
    edit.after = std::make_shared<scenecmds::ValueSnapshot>(scenecmds::recapture(edit.before->slots));
  }
  // `out` is written only on success; every failure returns with it untouched.
  out = std::move(edit);
  return MS::kSuccess;
}

void EditSet::undo() const {
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) it->undo();
  scenecmds::replaceActiveSelection(selectionBefore);
}

void EditSet::redo() const {
  for (const ShapeEdit& e : edits) e.redo();
  scenecmds::replaceActiveSelection(selectionAfter);
}

void setUndo(cmd::HostCall& call, std::shared_ptr<EditSet> set) {
  call.setUndo([set] { set->undo(); }, [set] { set->redo(); });
}

std::vector<std::string> selectionWithout(const std::vector<dg::Node*>& shapes) {
  std::vector<std::string> kept;
  for (const std::string& name : scenecmds::activeSelectionNames()) {
    scenecmds::ComponentRange range;
    if (scenecmds::splitComponent(name, range)) {
      dg::Node* object = scenecmds::findNode(range.object);
      dg::Node* shape = object ? scenecmds::shapeOf(*object, MFn::kMesh) : nullptr;
      if (std::find(shapes.begin(), shapes.end(), shape) != shapes.end()) continue;
    }
    kept.push_back(name);
  }
  return kept;
}

}  // namespace loom::polycmds
