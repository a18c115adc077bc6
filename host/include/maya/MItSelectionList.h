#pragma once
// MItSelectionList: walks a selection list (a copy taken when the iterator is made or reset), optionally
// only the items of one kind. Filters: kInvalid takes every item; a component kind (kMeshVertComponent...)
// takes the component items of that kind; kMeshComponent any mesh component; kMesh takes mesh shapes,
// transforms whose shape is a mesh, and component items of meshes; another node kind takes the items
// whose node is of that kind. Component items carry the mesh shape's path.

#include <memory>

#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MStringArray.h>

class MItSelectionList {
 public:
  enum selItemType {
    kUnknownItem = -1,
    kDagSelectionItem = 0,
    kAnimSelectionItem,
    kDNselectionItem,
    kPlugSelectionItem,
  };

  explicit MItSelectionList(const MSelectionList& list, MFn::Type filter = MFn::kInvalid, MStatus* status = NULL);
  ~MItSelectionList();
  MItSelectionList(const MItSelectionList& other);
  MItSelectionList& operator=(const MItSelectionList& other);

  bool isDone(MStatus* status = NULL);
  MStatus next();
  MStatus reset();
  MStatus setFilter(MFn::Type filter);

  MStatus getDependNode(MObject& depNode);
  MStatus getDagPath(MDagPath& dagPath);
  MStatus getDagPath(MDagPath& dagPath, MObject& component);
  MStatus getPlug(MPlug& plug) const;
  MStatus getStrings(MStringArray& array);
  selItemType itemType(MStatus* status = NULL);
  bool hasComponents(MStatus* status = NULL) const;

 private:
  void skipFiltered();

  MSelectionList list_;
  MFn::Type filter_;
  unsigned int index_ = 0;
};
