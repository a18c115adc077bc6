/*
 * Steps through a selection list, optionally keeping only items that match a function-set type.
 * The iterator copies the list and holds the filter and a position. After construction, next,
 * reset and setFilter, it moves forward past items that fail the filter, so the position is always
 * on a matching item or past the end. Accessors pass the position on to the list's indexed
 * getters.
 */
#include <maya/MItSelectionList.h>

#include "api/mesh_target.h"
#include "api/selection_items.h"

using loom::api::report;
using loom::api::SelectionItem;

namespace {

// kInvalid means no filter. For items with components, the component's type is tested, except for
// kMesh, which asks the owning path instead. Plugs never pass a type filter.
bool passes(const SelectionItem& item, MFn::Type filter) {
  if (filter == MFn::kInvalid) return true;
  if (item.component) {
    if (filter == MFn::kMesh) return item.path.hasFn(MFn::kMesh);
    return item.component->hasFn(filter);
  }
  switch (item.kind) {
    case SelectionItem::Kind::kDag:
      // A transform's path answers for its shape (a transform of a mesh passes kMesh).
      return item.path.hasFn(filter);
    case SelectionItem::Kind::kNode:
      return item.node.hasFn(filter);
    case SelectionItem::Kind::kPlug:
      return false;
  }
  return false;
}

}  // namespace

MItSelectionList::MItSelectionList(const MSelectionList& list, MFn::Type filter, MStatus* status)
    : list_(list), filter_(filter) {
  // Skipping here makes the first matching item current without a call to next.
  skipFiltered();
  if (status) *status = MS::kSuccess;
}

MItSelectionList::~MItSelectionList() = default;
MItSelectionList::MItSelectionList(const MItSelectionList& other) = default;
MItSelectionList& MItSelectionList::operator=(const MItSelectionList& other) = default;

void MItSelectionList::skipFiltered() {
  const auto& items = list_.loomItems().items;
  while (index_ < items.size() && !passes(items[index_], filter_)) ++index_;
}

bool MItSelectionList::isDone(MStatus* status) {
  return report(status, MS::kSuccess, index_ >= list_.length());
}

MStatus MItSelectionList::next() {
  // Past the end there is nowhere to move, so next fails rather than wrapping around.
  if (index_ >= list_.length()) return MS::kFailure;
  ++index_;
  skipFiltered();
  return MS::kSuccess;
}

MStatus MItSelectionList::reset() {
  index_ = 0;
  skipFiltered();
  return MS::kSuccess;
}

MStatus MItSelectionList::setFilter(MFn::Type filter) {
  filter_ = filter;
  // Changing the filter restarts from the first item, because the earlier skips were made under
  // the old filter.
  return reset();
}

// Past the end, the list rejects the index, so each accessor fails there.
MStatus MItSelectionList::getDependNode(MObject& depNode) { return list_.getDependNode(index_, depNode); }

MStatus MItSelectionList::getDagPath(MDagPath& dagPath) { return list_.getDagPath(index_, dagPath); }

MStatus MItSelectionList::getDagPath(MDagPath& dagPath, MObject& component) {
  return list_.getDagPath(index_, dagPath, component);
}

MStatus MItSelectionList::getPlug(MPlug& plug) const { return list_.getPlug(index_, plug); }

MStatus MItSelectionList::getStrings(MStringArray& array) { return list_.getSelectionStrings(index_, array); }

MItSelectionList::selItemType MItSelectionList::itemType(MStatus* status) {
  const auto& items = list_.loomItems().items;
  if (index_ >= items.size()) return report(status, MS::kFailure, kUnknownItem);
  switch (items[index_].kind) {
    case SelectionItem::Kind::kDag:
      return report(status, MS::kSuccess, kDagSelectionItem);
    case SelectionItem::Kind::kNode:
      return report(status, MS::kSuccess, kDNselectionItem);
    case SelectionItem::Kind::kPlug:
      return report(status, MS::kSuccess, kPlugSelectionItem);
  }
  return report(status, MS::kFailure, kUnknownItem);
}

bool MItSelectionList::hasComponents(MStatus* status) const {
  const auto& items = list_.loomItems().items;
  if (index_ >= items.size()) return report(status, MS::kFailure, false);
  return report(status, MS::kSuccess, items[index_].component != nullptr);
}
