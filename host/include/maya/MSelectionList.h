#pragma once
// MSelectionList: an ordered list of selected things: DAG objects (by path), dependency nodes, components
// of meshes (with the mesh shape's path) and plugs.
//
// Components are kept merged per object and kind: merging a list, or adding with mergeWithExisting, joins
// the elements into the item already there. add(path, component) without merging appends the component
// as an item of its own, also an empty one (which selects nothing; merges and the active selection drop
// it). A component given with a transform's path is kept with the path of the transform's shape. The list
// copies the components it is given and hands out copies, so a later change of a component object does not
// reach it.
//
// add(name) takes node names and full paths ("pCube1", "|group1|pCube1"), with * and ? patterns
// ("pCube*"), mesh components ("pCube1.vtx[3:7]", "pCube1.e[2]", "pCube1.f[*]", "pCube1.map[0:99]",
// "pCubeShape1.vtx[1]") and plugs ("pCube1.translateX", "node.attr[2]"). A name that matches nothing fails
// and leaves the list as it was.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>

namespace loom::api {
struct SelectionItems;
}

class MSelectionList {
 public:
  enum MergeStrategy {
    kMergeNormal = 0,  // add, joining components
    kXORWithList,      // toggle: what is in both lists goes, the rest stays or comes
    kRemoveFromList,   // take away
  };

  MSelectionList();
  MSelectionList(const MSelectionList& other);
  MSelectionList& operator=(const MSelectionList& other);
  ~MSelectionList();

  MStatus clear();
  bool isEmpty(MStatus* status = NULL) const;
  unsigned int length(MStatus* status = NULL) const;

  MStatus getDependNode(unsigned int index, MObject& depNode) const;
  MStatus getDagPath(unsigned int index, MDagPath& dagPath, MObject& component = MObject::kNullObj) const;
  MStatus getPlug(unsigned int index, MPlug& plug) const;
  MStatus getSelectionStrings(MStringArray& array) const;
  MStatus getSelectionStrings(unsigned int index, MStringArray& array) const;

  MStatus add(const MObject& object, bool mergeWithExisting = false);
  MStatus add(const MDagPath& object, const MObject& component = MObject::kNullObj, bool mergeWithExisting = false);
  MStatus add(const MString& matchString, bool searchChildNamespacesToo = false);
  MStatus add(const MPlug& plug, bool mergeWithExisting = true);
  MStatus remove(unsigned int index);
  MStatus replace(unsigned int index, const MObject& item);
  MStatus replace(unsigned int index, const MDagPath& item, const MObject& component = MObject::kNullObj);
  MStatus replace(unsigned int index, const MPlug& plug);

  MStatus merge(const MSelectionList& other, MergeStrategy strategy = kMergeNormal);
  MStatus merge(const MDagPath& object, const MObject& component, MergeStrategy strategy = kMergeNormal);
  MStatus merge(const MObject& object, MergeStrategy strategy = kMergeNormal);
  // Adds what is not there and removes what is.
  MStatus toggle(const MDagPath& object, const MObject& component = MObject::kNullObj);

  // Whether the object (or every element of the component) is on the list.
  bool hasItem(const MObject& item, MStatus* status = NULL) const;
  bool hasItem(const MDagPath& item, const MObject& component = MObject::kNullObj, MStatus* status = NULL) const;
  bool hasItem(const MPlug& plug, MStatus* status = NULL) const;
  // Whether any element of the component is (or the object is, or any component of it is).
  bool hasItemPartly(const MDagPath& item, const MObject& component, MStatus* status = NULL) const;

  // Not host API: the items, for the host's own layers. The writable form makes the items of a list
  // that has none yet.
  const loom::api::SelectionItems& loomItems() const;
  loom::api::SelectionItems& loomItems();

 private:
  // Made on the first write: many lists are made only to stay empty or be assigned.
  std::unique_ptr<loom::api::SelectionItems> items_;
};
