/*
 * Holds an ordered list of selected items and offers indexed access, adding, replacing, merging
 * and membership tests. Each item is a DAG path with an optional component, a dependency node or a
 * plug. The items live in a SelectionItems that is allocated only on first write. Reads from a
 * list that never allocated go to one shared empty instance, so an empty list needs no allocation.
 * Turning objects, paths and names into items is left to the make*Item and itemsForName helpers,
 * and duplicate handling and merge strategies are left to SelectionItems' add and merge.
 */
#include <maya/MSelectionList.h>

#include "api/mesh_target.h"
#include "api/selection_items.h"

using loom::api::report;
using loom::api::SelectionItem;
using loom::api::SelectionItems;

namespace {

// A function-local static, built on first call and shared by every list that has not allocated.
const SelectionItems& noItems() {
  static const SelectionItems none;
  return none;
}

}  // namespace

MSelectionList::MSelectionList() = default;
MSelectionList::MSelectionList(const MSelectionList& other) {
  // Copying an empty list leaves items_ unset, so the copy allocates nothing.
  if (!other.loomItems().items.empty()) items_ = std::make_unique<SelectionItems>(other.loomItems());
}
MSelectionList& MSelectionList::operator=(const MSelectionList& other) {
  if (this == &other) return *this;
  // Assigning an empty list clears in place instead of allocating; otherwise the non-const
  // accessor allocates if needed and copies the items.
  if (other.loomItems().items.empty())
    clear();
  else
    loomItems() = other.loomItems();
  return *this;
}
MSelectionList::~MSelectionList() = default;

// The const accessor never allocates.
const SelectionItems& MSelectionList::loomItems() const { return items_ ? *items_ : noItems(); }

SelectionItems& MSelectionList::loomItems() {
  // Allocates on first use, so a list that is only read never creates storage.
  if (!items_) items_ = std::make_unique<SelectionItems>();
  return *items_;
}

MStatus MSelectionList::clear() {
  // Keeps the allocation and removes only the items.
  if (items_) items_->items.clear();
  return MS::kSuccess;
}

bool MSelectionList::isEmpty(MStatus* status) const { return report(status, MS::kSuccess, loomItems().items.empty()); }

unsigned int MSelectionList::length(MStatus* status) const {
  return report(status, MS::kSuccess, static_cast<unsigned>(loomItems().items.size()));
}

namespace {

// Returns null for an index out of range, so each getter can report an invalid parameter.
const SelectionItem* itemAt(const SelectionItems& items, unsigned index) {
  return index < items.items.size() ? &items.items[index] : nullptr;
}

}  // namespace

MStatus MSelectionList::getDependNode(unsigned int index, MObject& depNode) const {
  const SelectionItem* item = itemAt(loomItems(), index);
  if (!item) return MS::kInvalidParameter;
  depNode = item->node;
  return MS::kSuccess;
}

MStatus MSelectionList::getDagPath(unsigned int index, MDagPath& dagPath, MObject& component) const {
  const SelectionItem* item = itemAt(loomItems(), index);
  if (!item) return MS::kInvalidParameter;
  // Nodes and plugs have no path, so asking for one fails rather than being treated as an invalid
  // index.
  if (item->kind != SelectionItem::Kind::kDag) return MS::kFailure;
  dagPath = item->path;
  // The default argument is the shared null object, which must stay null.
  if (&component != &MObject::kNullObj) component = item->componentObject();
  return MS::kSuccess;
}

MStatus MSelectionList::getPlug(unsigned int index, MPlug& plug) const {
  const SelectionItem* item = itemAt(loomItems(), index);
  if (!item) return MS::kInvalidParameter;
  if (item->kind != SelectionItem::Kind::kPlug) return MS::kFailure;
  plug = item->plug;
  return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(MStringArray& array) const {
  array.clear();
  // Joins the strings of all items in list order; one item may give several strings.
  for (const SelectionItem& item : loomItems().items)
    for (const std::string& s : loom::api::selectionStrings(item)) array.append(MString(s.c_str()));
  return MS::kSuccess;
}

MStatus MSelectionList::getSelectionStrings(unsigned int index, MStringArray& array) const {
  const SelectionItem* item = itemAt(loomItems(), index);
  if (!item) return MS::kInvalidParameter;
  array.clear();
  for (const std::string& s : loom::api::selectionStrings(*item)) array.append(MString(s.c_str()));
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject& object, bool mergeWithExisting) {
  SelectionItem item;
  if (!loom::api::makeObjectItem(object, item)) return MS::kInvalidParameter;
  loomItems().add(std::move(item), mergeWithExisting);
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MDagPath& object, const MObject& component, bool mergeWithExisting) {
  SelectionItem item;
  if (!loom::api::makeDagItem(object, component, item)) return MS::kInvalidParameter;
  loomItems().add(std::move(item), mergeWithExisting);
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MString& matchString, bool) {
  // A name may resolve to several items. Each is added with mergeWithExisting set, whatever the
  // second argument says.
  std::vector<SelectionItem> found;
  if (!loom::api::itemsForName(matchString.asChar(), found)) return MS::kInvalidParameter;
  for (SelectionItem& item : found) loomItems().add(std::move(item), true);
  return MS::kSuccess;
}

MStatus MSelectionList::add(const MPlug& plug, bool) {
  if (plug.isNull()) return MS::kInvalidParameter;
  SelectionItem item;
  item.kind = SelectionItem::Kind::kPlug;
  item.plug = plug;
  // The plug's node is stored with it, and a plug without a node is rejected.
  item.node = plug.node();
  if (item.node.isNull()) return MS::kInvalidParameter;
  loomItems().add(std::move(item), true);
  return MS::kSuccess;
}

MStatus MSelectionList::remove(unsigned int index) {
  if (index >= loomItems().items.size()) return MS::kInvalidParameter;
  // Later items shift down one place, so indices taken before the erase are off by one past this
  // point.
  loomItems().items.erase(loomItems().items.begin() + index);
  return MS::kSuccess;
}

MStatus MSelectionList::replace(unsigned int index, const MObject& object) {
  SelectionItem item;
  // The index is checked before the item is built, so a bad index fails without converting the
  // object.
  if (index >= loomItems().items.size()) return MS::kInvalidParameter;
  if (!loom::api::makeObjectItem(object, item)) return MS::kInvalidParameter;
  loomItems().items[index] = std::move(item);
  return MS::kSuccess;
}

MStatus MSelectionList::replace(unsigned int index, const MDagPath& path, const MObject& component) {
  SelectionItem item;
  if (index >= loomItems().items.size()) return MS::kInvalidParameter;
  if (!loom::api::makeDagItem(path, component, item)) return MS::kInvalidParameter;
  loomItems().items[index] = std::move(item);
  return MS::kSuccess;
}

MStatus MSelectionList::replace(unsigned int index, const MPlug& plug) {
  if (index >= loomItems().items.size() || plug.isNull()) return MS::kInvalidParameter;
  SelectionItem item;
  item.kind = SelectionItem::Kind::kPlug;
  item.plug = plug;
  item.node = plug.node();
  loomItems().items[index] = std::move(item);
  return MS::kSuccess;
}

MStatus MSelectionList::merge(const MSelectionList& other, MergeStrategy strategy) {
  loomItems().merge(other.loomItems(), strategy);
  return MS::kSuccess;
}

MStatus MSelectionList::merge(const MDagPath& object, const MObject& component, MergeStrategy strategy) {
  SelectionItem item;
  if (!loom::api::makeDagItem(object, component, item)) return MS::kInvalidParameter;
  loomItems().merge(item, strategy);
  return MS::kSuccess;
}

MStatus MSelectionList::merge(const MObject& object, MergeStrategy strategy) {
  SelectionItem item;
  if (!loom::api::makeObjectItem(object, item)) return MS::kInvalidParameter;
  loomItems().merge(item, strategy);
  return MS::kSuccess;
}

MStatus MSelectionList::toggle(const MDagPath& object, const MObject& component) {
  // Toggling is a merge with the XOR strategy.
  return merge(object, component, kXORWithList);
}

bool MSelectionList::hasItem(const MObject& object, MStatus* status) const {
  SelectionItem item;
  if (!loom::api::makeObjectItem(object, item)) return report(status, MS::kInvalidParameter, false);
  return report(status, MS::kSuccess, loomItems().find(item) >= 0);
}

bool MSelectionList::hasItem(const MDagPath& path, const MObject& component, MStatus* status) const {
  SelectionItem item;
  if (!loom::api::makeDagItem(path, component, item)) return report(status, MS::kInvalidParameter, false);
  const int at = loomItems().find(item);
  if (at < 0) return report(status, MS::kSuccess, false);
  // A path without components only needs its object to be found. With components, every requested
  // element must be in the listed item's component.
  if (!item.component) return report(status, MS::kSuccess, true);
  const loom::api::ComponentImpl& there = *loomItems().items[static_cast<std::size_t>(at)].component;
  for (int e : item.component->elements())
    if (!there.has(e)) return report(status, MS::kSuccess, false);
  return report(status, MS::kSuccess, true);
}

bool MSelectionList::hasItem(const MPlug& plug, MStatus* status) const {
  for (const SelectionItem& item : loomItems().items)
    if (item.kind == SelectionItem::Kind::kPlug && item.plug == plug) return report(status, MS::kSuccess, true);
  return report(status, MS::kSuccess, false);
}

bool MSelectionList::hasItemPartly(const MDagPath& path, const MObject& component, MStatus* status) const {
  SelectionItem item;
  if (!loom::api::makeDagItem(path, component, item)) return report(status, MS::kInvalidParameter, false);
  for (const SelectionItem& there : loomItems().items) {
    // Unlike hasItem, one shared element is enough, and components are compared only when their
    // types match.
    if (!there.sameObject(item)) continue;
    if (!item.component) return report(status, MS::kSuccess, true);
    if (!there.component || there.component->apiType() != item.component->apiType()) continue;
    for (int e : item.component->elements())
      if (there.component->has(e)) return report(status, MS::kSuccess, true);
  }
  // A whole object asked for by its transform's path while only its shape's components are listed.
  if (!item.component) {
    MDagPath shape = path;
    // extendToShape moves the path down to its shape; the comparison skips the case where the path
    // already was the shape.
    if (shape.extendToShape() && !(shape == path)) {
      for (const SelectionItem& there : loomItems().items)
        if (there.kind == SelectionItem::Kind::kDag && there.path == shape) return report(status, MS::kSuccess, true);
    }
  }
  return report(status, MS::kSuccess, false);
}
