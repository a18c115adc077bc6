/*
 * Holds the items of a selection list: DAG paths, dependency nodes or plugs, each with an optional
 * component. It also applies the list's merge strategies to them. Items match when their object
 * and component type agree. Components are copied before being changed (ownComponent) or replaced
 * by new ones (without), so a component also held elsewhere is never written.
 */
#include "api/selection_items.h"

#include <algorithm>

#include "dg/node.h"

namespace loom::api {

namespace {

// A component item is changed in place only while nobody else holds it (a copied list, an MObject handed
// out by getDagPath, an iterator).
ComponentImpl& ownComponent(SelectionItem& item) {
  // Another holder exists, so the item gets its own copy before being written.
  if (item.component.use_count() > 1) item.component = copyComponent(*item.component);
  return *item.component;
}

std::shared_ptr<ComponentImpl> without(const ComponentImpl& from, const ComponentImpl& take) {
  // What is left of a component's ids is unique already: it goes in at once, not checked id by id (a tool
  // takes a long seam list off each shell's edges).
  std::vector<int> left;
  left.reserve(from.elements().size());
  // The source's order is kept; each test is one has() lookup.
  for (int e : from.elements())
    if (!take.has(e)) left.push_back(e);
  auto rest = std::make_shared<ComponentImpl>(from.apiType());
  rest->assignUnique(std::move(left));
  return rest;
}

}  // namespace

bool SelectionItem::sameObject(const SelectionItem& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case Kind::kDag:
      return path == other.path;
    case Kind::kNode:
      return node == other.node;
    case Kind::kPlug:
      return plug == other.plug;
  }
  return false;
}

bool SelectionItem::sameTarget(const SelectionItem& other) const {
  if (!sameObject(other)) return false;
  // Two items match only when both are whole objects or both carry components.
  if (!component || !other.component) return !component && !other.component;
  // Only the component type is compared, not the ids. For example, vertices {1,2} and vertices {5}
  // of the same shape are the same target.
  return component->apiType() == other.component->apiType();
}

bool SelectionItem::isAlive() const {
  switch (kind) {
    case Kind::kDag:
      return path.isValid();
    case Kind::kNode:
    case Kind::kPlug:
      // A plug is alive while its node is.
      return dg::liveNodeOf(node) != nullptr;
  }
  return false;
}

bool makeDagItem(const MDagPath& path, const MObject& component, SelectionItem& out) {
  if (!path.isValid()) return false;
  SelectionItem item;
  item.kind = SelectionItem::Kind::kDag;
  item.path = path;
  if (!component.isNull()) {
    ComponentImpl* given = componentOf(component);
    if (!given) return false;
    // Component items are held on the shape's path; a path with no shape below it is refused.
    if (!item.path.extendToShape()) return false;
    // Copied so that later changes to the caller's component do not reach the list.
    item.component = copyComponent(*given);
  }
  item.node = item.path.node();
  out = std::move(item);
  return true;
}

bool makeObjectItem(const MObject& object, SelectionItem& out) {
  dg::Node* node = dg::liveNodeOf(object);
  if (!node) return false;
  if (node->isDag()) {
    MDagPath path;
    // A DAG node becomes a DAG item through one of its paths.
    return MDagPath::getAPathTo(object, path) && makeDagItem(path, MObject(), out);
  }
  out = SelectionItem();
  out.kind = SelectionItem::Kind::kNode;
  out.node = object;
  return true;
}

int SelectionItems::find(const SelectionItem& item) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].sameTarget(item)) return static_cast<int>(i);
  return -1;
}

void SelectionItems::add(SelectionItem item, bool merge) {
  const int at = find(item);
  // Without merge, a component item is appended even when a matching item exists.
  if (at >= 0 && !item.component) return;  // a whole object is listed once
  if (merge && at >= 0) {
    ComponentImpl& into = ownComponent(items[static_cast<std::size_t>(at)]);
    // add skips ids already present, so the result keeps the existing order with new ids after.
    for (int e : item.component->elements()) into.add(e);
    return;
  }
  // When merging, an empty component adds nothing.
  if (merge && item.component && item.component->empty()) return;
  items.push_back(std::move(item));
}

void SelectionItems::merge(const SelectionItem& item, MSelectionList::MergeStrategy strategy) {
  const bool emptyComponent = item.component && item.component->empty();
  const int at = find(item);
  switch (strategy) {
    case MSelectionList::kMergeNormal:
      if (!emptyComponent) add(item, true);
      return;
    case MSelectionList::kRemoveFromList: {
      if (at < 0) return;
      SelectionItem& there = items[static_cast<std::size_t>(at)];
      // A matching item with a component has a component of the same type, so there.component is
      // not null here.
      if (item.component) there.component = without(*there.component, *item.component);
      // For example, with vertices {1,2,3} listed, removing {2} leaves {1,3}, and removing {1,3}
      // then drops the entry. A whole-object item removes the entry outright.
      if (!item.component || there.component->empty()) items.erase(items.begin() + at);
      return;
    }
    case MSelectionList::kXORWithList: {
      if (at < 0) {
        if (!emptyComponent) items.push_back(item);
        return;
      }
      SelectionItem& there = items[static_cast<std::size_t>(at)];
      if (!item.component) {
        items.erase(items.begin() + at);
        return;
      }
      // The symmetric difference: the listed ids minus the given ones, then the given ids not
      // listed. For example, {1,2} XOR {2,3} gives {1,3}.
      std::shared_ptr<ComponentImpl> result = without(*there.component, *item.component);
      for (int e : item.component->elements())
        if (!there.component->has(e)) result->add(e);
      there.component = result;
      if (result->empty()) items.erase(items.begin() + at);
      return;
    }
  }
}

void SelectionItems::merge(const SelectionItems& other, MSelectionList::MergeStrategy strategy) {
  if (&other == this) {
    // Merging a list into itself would change items while they are being read, so a copy is merged
    // instead.
    const SelectionItems copy = other;
    merge(copy, strategy);
    return;
  }
  for (const SelectionItem& item : other.items) merge(item, strategy);
}

void SelectionItems::dropDeadAndEmpty() {
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const SelectionItem& item) {
                               // Drops items whose object is gone and those whose component has
                               // emptied.
                               return !item.isAlive() || (item.component && item.component->empty());
                             }),
              items.end());
}

}  // namespace loom::api
