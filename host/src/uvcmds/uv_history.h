#pragma once
// UV edits that live in a mesh's construction history. A shape with history, or any shape while
// construction history is on, gets its edit as a node inserted above it (a shape without history first
// gets an intermediate original shape holding its geometry), so that the edit is made again whenever the
// history evaluates; a shape without history while history is off is edited in its own geometry.
// Every change goes into a GraphEdit, which takes it back exactly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <maya/MStatus.h>

#include "dg/node.h"
#include "mesh/mesh.h"

namespace loom::uvcmds {

// Whether an edit of `shape` goes into its history: when it has history, or while the host's
// construction-history switch is on (scenecmds/construction_history.h).
bool editsGoToHistory(const dg::Node& shape);

// A command's changes to the graph as do/undo pairs: undone newest first, redone oldest first.
class GraphEdit {
 public:
  void add(std::function<void()> undo, std::function<void()> redo);
  void undo() const;
  void redo() const;
  bool empty() const { return steps_.empty(); }

  // Runs `change`, which writes the listed top-level attributes, with their values before and after kept.
  void changeValues(const std::vector<std::pair<dg::Node*, const dg::Attribute*>>& slots,
                    const std::function<void()>& change);

 private:
  struct Step {
    std::function<void()> undo, redo;
  };
  std::vector<Step> steps_;
};

// Makes a node of `type` (a modifier with inputPolymesh and output) and puts it above `shape` in its
// history, the host's way (dg/poly_history.h); `node` gets it.
MStatus insertAboveShape(dg::Node& shape, const std::string& type, dg::Node*& node, GraphEdit& edit,
                         std::string& why);

// Gives the UVs `ids` of the set `uvSet` ("" for the current one) the positions `u`, `v` (one per id):
// through the polyTweakUV node that feeds the shape directly (made and inserted when there is none) when
// the edit goes into history, else in the shape's own geometry. Through the node, every other UV keeps
// what the shape shows now too (an API write held in its output included). `tweakNode` gets the tweak
// node, or null.
MStatus moveUvs(dg::Node& shape, const std::string& uvSet, const std::vector<int>& ids, const std::vector<float>& u,
                const std::vector<float>& v, GraphEdit& edit, std::string& why, dg::Node** tweakNode = nullptr);

// Replaces the shape's own geometry (a shape without history) with `mesh`, kept in `edit`.
MStatus replaceGeometry(dg::Node& shape, std::shared_ptr<const mesh::Mesh> mesh, GraphEdit& edit);

}  // namespace loom::uvcmds
