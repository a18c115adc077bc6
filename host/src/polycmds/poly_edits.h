#pragma once
// One poly operation applied to one mesh shape, undoably: through a new history node above the shape (with
// construction history, or whenever the shape has history already, as the host does), or else on the
// shape's own geometry.

#include <memory>
#include <string>
#include <vector>

#include "cmd/host_command.h"
#include "dg/poly_history.h"
#include "polycmds/poly_operations.h"
#include "scenecmds/scene_edits.h"

namespace loom::polycmds {

struct ShapeEdit {
  dg::HistoryInsertion insertion;  // with history
  std::shared_ptr<scenecmds::SnapshotUndo> before;  // without: the shape's values before and after
  std::shared_ptr<scenecmds::ValueSnapshot> after;

  dg::Node* node() const { return insertion.modifier(); }
  void undo() const;
  void redo() const;
};

// Applies `op` to `shape`. Fails with the operation's reason, and the scene as it was, when it refuses.
MStatus applyToShape(cmd::HostCall& call, const PolyOp& op, dg::Node& shape, const OpInput& input, bool history,
                     const std::string& nodeName, ShapeEdit& out);

// The edits of one call, undone newest first and redone oldest first, with the active selection before and
// after them.
struct EditSet {
  std::vector<ShapeEdit> edits;
  std::vector<std::string> selectionBefore, selectionAfter;
  void undo() const;
  void redo() const;
};

// Makes the call undoable by the set's records.
void setUndo(cmd::HostCall& call, std::shared_ptr<EditSet> set);

// The active selection's names without the components of the given shapes (their ids name other elements
// once the mesh has changed).
std::vector<std::string> selectionWithout(const std::vector<dg::Node*>& shapes);

}  // namespace loom::polycmds
