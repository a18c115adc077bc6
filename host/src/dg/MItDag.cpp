// The scene iterators: MItDag and MItDependencyNodes.
#include <maya/MItDag.h>
#include <maya/MItDependencyNodes.h>

#include <deque>

#include "dg/scene.h"

using namespace loom::dg;

// Builds the node list at once through reset; the status pointer is optional.
MItDependencyNodes::MItDependencyNodes(MFn::Type filter, MStatus* status) {
  MStatus s = reset(filter);
  if (status) *status = s;
}

// Takes a snapshot of the matching nodes at reset time, and later scene changes are not seen until
// the next reset. kInvalid means no filter.
MStatus MItDependencyNodes::reset(MFn::Type filter) {
  nodes_.clear();
  position_ = 0;
  for (const NodePtr& n : Scene::get().nodes())
    if (filter == MFn::kInvalid || n->hasFn(filter)) nodes_.push_back(n->object());
  return MS::kSuccess;
}

// position_ may equal the list size, which means the iteration is done; calling next past the end
// fails.
MStatus MItDependencyNodes::next() {
  if (position_ >= nodes_.size()) return MS::kFailure;
  ++position_;
  return MS::kSuccess;
}

bool MItDependencyNodes::isDone(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return position_ >= nodes_.size();
}

MObject MItDependencyNodes::item(MStatus* status) const {
  if (position_ >= nodes_.size()) {
    if (status) *status = MS::kFailure;
    return MObject();
  }
  if (status) *status = MS::kSuccess;
  return nodes_[position_];
}

// Builds from whatever root_ holds. A path of length zero makes build start from its children.
MItDag::MItDag(TraversalType type, MFn::Type filter, MStatus* status) : type_(type), filter_(filter) {
  MStatus s = reset();
  if (status) *status = s;
}

// Flattens the whole traversal into paths_ up front. A zero-length root contributes its children,
// not itself. The filter is applied after the walk, so descendants of a filtered-out node are
// still visited.
void MItDag::build(const MDagPath& root) {
  paths_.clear();
  position_ = 0;
  std::vector<MDagPath> all;
  // A child whose push fails is left out, together with everything below it.
  auto childrenOf = [](const MDagPath& p) {
    std::vector<MDagPath> kids;
    const unsigned count = p.childCount();
    for (unsigned i = 0; i < count; ++i) {
      MDagPath k = p;
      if (k.push(p.child(i))) kids.push_back(k);
    }
    return kids;
  };
  if (type_ == kBreadthFirst) {
    std::deque<MDagPath> queue;
    if (root.length()) queue.push_back(root);
    else
      for (const MDagPath& k : childrenOf(root)) queue.push_back(k);
    while (!queue.empty()) {
      MDagPath p = queue.front();
      queue.pop_front();
      all.push_back(p);
      for (const MDagPath& k : childrenOf(p)) queue.push_back(k);
    }
  } else {
    std::vector<MDagPath> stack;
    if (root.length()) stack.push_back(root);
    else {
      auto kids = childrenOf(root);
      // Pushed in reverse so the first child is popped first, which gives pre-order in child
      // order.
      stack.assign(kids.rbegin(), kids.rend());
    }
    while (!stack.empty()) {
      MDagPath p = stack.back();
      stack.pop_back();
      all.push_back(p);
      auto kids = childrenOf(p);
      // The same reversal keeps siblings in child order.
      stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
  }
  for (const MDagPath& p : all)
    if (filter_ == MFn::kInvalid || p.node().hasFn(filter_)) paths_.push_back(p);
}

MStatus MItDag::reset() {
  build(root_);
  return MS::kSuccess;
}

// A null root leaves path empty, which walks the whole DAG from the top. A root with no reachable
// path gives kInvalidParameter.
MStatus MItDag::reset(const MObject& root, TraversalType type, MFn::Type filter) {
  MDagPath path;
  if (!root.isNull() && !MDagPath::getAPathTo(root, path)) return MS::kInvalidParameter;
  return reset(path, type, filter);
}

MStatus MItDag::reset(const MDagPath& root, TraversalType type, MFn::Type filter) {
  root_ = root;
  // kInvalidType falls back to depth-first.
  type_ = type == kInvalidType ? kDepthFirst : type;
  filter_ = filter;
  build(root_);
  return MS::kSuccess;
}

MStatus MItDag::next() {
  if (position_ >= paths_.size()) return MS::kFailure;
  ++position_;
  return MS::kSuccess;
}

bool MItDag::isDone(MStatus* status) const {
  if (status) *status = MS::kSuccess;
  return position_ >= paths_.size();
}

MStatus MItDag::prune() {
  // Skips the nodes below the current one: they follow it in a depth-first walk.
  if (position_ >= paths_.size()) return MS::kFailure;
  const MDagPath current = paths_[position_];
  const std::size_t depthHere = current.length();
  std::size_t end = position_ + 1;
  // Removes only the unbroken run right after the current path that lies deeper and whose ancestor
  // at this depth is the current path. For example, with |a current and |a|b, |a|b|c, |c
  // following, b and c are erased, and the loop stops at |c.
  while (end < paths_.size() && paths_[end].length() > depthHere) {
    MDagPath ancestor = paths_[end];
    ancestor.pop(ancestor.length() - static_cast<unsigned>(depthHere));
    if (!(ancestor == current)) break;
    ++end;
  }
  paths_.erase(paths_.begin() + static_cast<std::ptrdiff_t>(position_ + 1), paths_.begin() + static_cast<std::ptrdiff_t>(end));
  return MS::kSuccess;
}

MObject MItDag::item(MStatus* status) const {
  if (position_ >= paths_.size()) {
    if (status) *status = MS::kFailure;
    return MObject();
  }
  if (status) *status = MS::kSuccess;
  return paths_[position_].node();
}

MStatus MItDag::getPath(MDagPath& path) const {
  if (position_ >= paths_.size()) return MS::kFailure;
  path = paths_[position_];
  return MS::kSuccess;
}

MString MItDag::fullPathName(MStatus* status) const {
  if (position_ >= paths_.size()) {
    if (status) *status = MS::kFailure;
    return MString();
  }
  return paths_[position_].fullPathName(status);
}

MString MItDag::partialPathName(MStatus* status) const {
  if (position_ >= paths_.size()) {
    if (status) *status = MS::kFailure;
    return MString();
  }
  return paths_[position_].partialPathName(status);
}

unsigned int MItDag::depth(MStatus* status) const {
  if (status) *status = position_ < paths_.size() ? MS::kSuccess : MS::kFailure;
  // The depth is the path length minus one, so a top-level node has depth 0. When done, it returns
  // 0 with kFailure.
  return position_ < paths_.size() ? paths_[position_].length() - 1 : 0u;
}
