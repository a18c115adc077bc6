// MGlobal: the active selection, the hilite list, the select mode and the selection masks.
#include <maya/MGlobal.h>

#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>

#include "api/mesh_target.h"
#include "api/selection_items.h"
#include "api/selection_state.h"
#include "dg/callbacks.h"

using loom::api::report;
using loom::api::SelectionItem;
using loom::api::SelectionItems;

namespace {

// The active list, the hilite list, the select mode and three selection masks, all held by the
// single object that state() returns.
struct SelectionState {
  SelectionItems active;
  SelectionItems hilite;
  MGlobal::MSelectionMode mode = MGlobal::kSelectObjectMode;
  MSelectionMask objectMask{MSelectionMask::kSelectObjectsMask};
  MSelectionMask componentMask{MSelectionMask::kSelectMeshVerts};
  MSelectionMask objectComponentMask{MSelectionMask::kSelectMeshVerts};
};

// Never destroyed, so that callbacks run while the process exits still find it.
SelectionState& state() {
  static auto* s = new SelectionState();
  return *s;
}

// `list` adjusted by `src` as the host adjusts its lists: components merged per object, empty ones dropped.
void adjust(SelectionItems& list, const SelectionItems& src, MGlobal::ListAdjustment adjustment) {
  // Pruning before the merge keeps dead or empty items from taking part in it; pruning after
  // removes items the merge itself emptied, such as an object whose last component was removed.
  list.dropDeadAndEmpty();
  switch (adjustment) {
    case MGlobal::kReplaceList:
      list.items.clear();
      list.merge(src, MSelectionList::kMergeNormal);
      break;
    case MGlobal::kAddToList:
      list.merge(src, MSelectionList::kMergeNormal);
      break;
    // The new items go first and the old list is merged in behind them, so src ends at the head.
    case MGlobal::kAddToHeadOfList: {
      SelectionItems head;
      head.merge(src, MSelectionList::kMergeNormal);
      head.merge(list, MSelectionList::kMergeNormal);
      list = std::move(head);
      break;
    }
    case MGlobal::kRemoveFromList:
      list.merge(src, MSelectionList::kRemoveFromList);
      break;
    case MGlobal::kXORWithList:
      list.merge(src, MSelectionList::kXORWithList);
      break;
  }
  list.dropDeadAndEmpty();
}

void selectionChanged() { loom::dg::fireEvent("SelectionChanged"); }
void selectTypeChanged() { loom::dg::fireEvent("SelectTypeChanged"); }

// Any value outside the span kReplaceList..kAddToHeadOfList is rejected before a list is touched.
bool validAdjustment(MGlobal::ListAdjustment adjustment) {
  return adjustment >= MGlobal::kReplaceList && adjustment <= MGlobal::kAddToHeadOfList;
}

}  // namespace

namespace loom::api {

// Every field returns to its default, including the masks and mode, and no event is fired.
void resetSelectionState() { state() = SelectionState(); }

// Returns a reference to the live list after pruning, not a snapshot.
const SelectionItems& activeSelectionItems() {
  state().active.dropDeadAndEmpty();
  return state().active;
}

MSelectionMask objectComponentSelectionMask() { return state().objectComponentMask; }

void setObjectComponentSelectionMask(const MSelectionMask& mask) {
  // SelectTypeChanged fires only when the mask really changes.
  if (mask == state().objectComponentMask) return;
  state().objectComponentMask = mask;
  selectTypeChanged();
}

}  // namespace loom::api

namespace {

// An empty list gets no items made for it.
void copyItems(const loom::api::SelectionItems& items, MSelectionList& dest) {
  if (items.items.empty())
    dest.clear();
  else
    dest.loomItems() = items;
}

}  // namespace

MStatus MGlobal::getActiveSelectionList(MSelectionList& dest, bool) {
  state().active.dropDeadAndEmpty();
  copyItems(state().active, dest);
  return MS::kSuccess;
}

// SelectionChanged fires on every accepted call, even when the adjustment leaves the list as it
// was.
MStatus MGlobal::setActiveSelectionList(const MSelectionList& src, ListAdjustment adjustment) {
  if (!validAdjustment(adjustment)) return MS::kInvalidParameter;
  adjust(state().active, src.loomItems(), adjustment);
  selectionChanged();
  return MS::kSuccess;
}

MStatus MGlobal::getHiliteList(MSelectionList& dest) {
  state().hilite.dropDeadAndEmpty();
  copyItems(state().hilite, dest);
  return MS::kSuccess;
}

// Unlike the active list, changes to the hilite list fire no event.
MStatus MGlobal::setHiliteList(const MSelectionList& src, ListAdjustment adjustment) {
  if (!validAdjustment(adjustment)) return MS::kInvalidParameter;
  adjust(state().hilite, src.loomItems(), adjustment);
  return MS::kSuccess;
}

MStatus MGlobal::selectByName(const MString& name, ListAdjustment adjustment) {
  MSelectionList list;
  // When the name cannot be added, its status is returned and the active selection is not touched.
  MStatus s = list.add(name);
  return s ? setActiveSelectionList(list, adjustment) : s;
}

MStatus MGlobal::unselectByName(const MString& name) { return selectByName(name, kRemoveFromList); }

MStatus MGlobal::select(const MObject& object, ListAdjustment adjustment) {
  MSelectionList list;
  MStatus s = list.add(object);
  return s ? setActiveSelectionList(list, adjustment) : s;
}

MStatus MGlobal::select(const MDagPath& object, const MObject& component, ListAdjustment adjustment) {
  MSelectionList list;
  MStatus s = list.add(object, component);
  return s ? setActiveSelectionList(list, adjustment) : s;
}

MStatus MGlobal::unselect(const MObject& object) { return select(object, kRemoveFromList); }

MStatus MGlobal::unselect(const MDagPath& object, const MObject& component) {
  return select(object, component, kRemoveFromList);
}

// Goes through setActiveSelectionList, so clearing also fires SelectionChanged.
MStatus MGlobal::clearSelectionList() { return setActiveSelectionList(MSelectionList(), kReplaceList); }

bool MGlobal::isSelected(const MObject& object, MStatus* status) {
  SelectionItem item;
  // An object that makes no object item is kInvalidParameter. The match is against that
  // object-level item in the pruned active list.
  if (!loom::api::makeObjectItem(object, item)) return report(status, MS::kInvalidParameter, false);
  state().active.dropDeadAndEmpty();
  return report(status, MS::kSuccess, state().active.find(item) >= 0);
}

MGlobal::MSelectionMode MGlobal::selectionMode(MStatus* status) { return report(status, MS::kSuccess, state().mode); }

MStatus MGlobal::setSelectionMode(MSelectionMode mode) {
  // Modes outside kSelectObjectMode..kSelectTemplateMode are rejected; setting the mode already in
  // force fires no event.
  if (mode < kSelectObjectMode || mode > kSelectTemplateMode) return MS::kInvalidParameter;
  if (mode == state().mode) return MS::kSuccess;
  state().mode = mode;
  selectTypeChanged();
  return MS::kSuccess;
}

MSelectionMask MGlobal::objectSelectionMask(MStatus* status) {
  return report(status, MS::kSuccess, state().objectMask);
}

// Masks are not range-checked; any mask is stored, and the event fires only when it differs from
// the current one.
MStatus MGlobal::setObjectSelectionMask(const MSelectionMask& mask) {
  if (mask == state().objectMask) return MS::kSuccess;
  state().objectMask = mask;
  selectTypeChanged();
  return MS::kSuccess;
}

MSelectionMask MGlobal::componentSelectionMask(MStatus* status) {
  return report(status, MS::kSuccess, state().componentMask);
}

MStatus MGlobal::setComponentSelectionMask(const MSelectionMask& mask) {
  if (mask == state().componentMask) return MS::kSuccess;
  state().componentMask = mask;
  selectTypeChanged();
  return MS::kSuccess;
}
