#pragma once
// The items of a selection list and the operations on them that MSelectionList, MItSelectionList and the
// active selection share.

#include <memory>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include "api/component.h"

namespace loom::api {

struct SelectionItem {
  enum class Kind { kDag, kNode, kPlug };

  Kind kind = Kind::kNode;
  MDagPath path;  // kDag; a component item's path ends at the shape
  MObject node;   // the node itself (the path's last node for kDag, the plug's node for kPlug)
  std::shared_ptr<ComponentImpl> component;  // kDag only; null: the whole object
  MPlug plug;     // kPlug

  // The same object, and either both whole or both components of one kind.
  bool sameTarget(const SelectionItem& other) const;
  bool sameObject(const SelectionItem& other) const;
  // Its node is still in the scene (and its path still leads to it).
  bool isAlive() const;
  // A copy, so that a caller adding to the component it was handed does not change the list.
  MObject componentObject() const { return component ? MObject(copyComponent(*component)) : MObject(); }
};

// A DAG item (a component given with a transform's path moves to the shape's path); false when the path
// is invalid, or a component comes with a path that leads to no shape.
bool makeDagItem(const MDagPath& path, const MObject& component, SelectionItem& out);
// A DAG item for a DAG node, a node item for any other node; false for anything else.
bool makeObjectItem(const MObject& object, SelectionItem& out);

struct SelectionItems {
  std::vector<SelectionItem> items;

  // Appends, or joins the component into an item of the same target when `merge`. A whole object that is
  // already there is not added twice.
  void add(SelectionItem item, bool merge);
  void merge(const SelectionItem& item, MSelectionList::MergeStrategy strategy);
  void merge(const SelectionItems& other, MSelectionList::MergeStrategy strategy);
  // Drops items whose node left the scene and components with no elements.
  void dropDeadAndEmpty();
  int find(const SelectionItem& item) const;  // the index of an item of the same target, or -1
};

// The items a name or pattern stands for (see MSelectionList.h); false, with nothing added, when it matches
// nothing.
bool itemsForName(const std::string& name, std::vector<SelectionItem>& out);
// How the host writes an item: "pCube1", "pCube1.vtx[3:7]", "pCube1.translateX"; a component gives one
// string per run of consecutive ids.
std::vector<std::string> selectionStrings(const SelectionItem& item);

}  // namespace loom::api
