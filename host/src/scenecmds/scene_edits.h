#pragma once
// Undo records shared by the scene commands: snapshots of attribute values (put back with their dirty
// propagation), node deletions, and the baking of a mesh's history into its own geometry.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dg/scene.h"

namespace loom::scenecmds {

// The stored values of some top-level attributes of some nodes. Restoring writes them back and dirties
// what depends on them. Taking one before an edit and one after gives the edit's undo and redo.
class ValueSnapshot {
 public:
  void capture(dg::Node& node, const dg::Attribute* top);
  void reserve(std::size_t count) { entries_.reserve(count); }
  void restore() const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    dg::NodePtr node;
    const dg::Attribute* top = nullptr;
    dg::PlugData data;
  };
  std::vector<Entry> entries_;
};

// The same attributes captured again, as they are now.
ValueSnapshot recapture(const std::vector<std::pair<dg::NodePtr, const dg::Attribute*>>& slots);

// Node deletions, undone newest first.
struct DeletionLog {
  std::vector<std::shared_ptr<dg::Deletion>> deletions;
  std::vector<dg::ConnectionPtr> broken;  // connections broken on their own, made again on undo
  MStatus remove(dg::Node& node);
  void breakConnection(const dg::ConnectionPtr& connection);
  void undo() const;
  void redo();
  std::vector<dg::NodePtr> removedNodes() const;
};

// Makes a mesh shape show what it shows now as its own geometry, deleting the history nodes that fed it
// (those that feed nothing else). `log` gets the deleted nodes, `before` the shape's values, so that both
// can be put back.
MStatus bakeHistory(dg::Node& shape, DeletionLog& log, ValueSnapshot& before);

// Runs `edit` (which changes the scene through the dg layer) with undo and redo built from snapshots of
// the attributes listed: used by commands whose edit is a plain change of values.
struct SnapshotUndo {
  std::vector<std::pair<dg::NodePtr, const dg::Attribute*>> slots;
  ValueSnapshot before;
  void add(dg::Node& node, const dg::Attribute* top);
};

}  // namespace loom::scenecmds
