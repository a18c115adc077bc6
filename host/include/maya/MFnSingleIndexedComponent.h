#pragma once
// MFnSingleIndexedComponent: components whose elements are single ids (mesh vertices, edges, polygons and
// UVs). Elements keep the order they were added in; adding one that is there already changes nothing.

#include <maya/MFnComponent.h>
#include <maya/MIntArray.h>

class MFnSingleIndexedComponent : public MFnComponent {
 public:
  MFnSingleIndexedComponent() = default;
  explicit MFnSingleIndexedComponent(const MObject& object, MStatus* status = NULL);
  MFn::Type type() const override { return MFn::kSingleIndexedComponent; }

  // A new, empty component of a mesh component kind; the set is attached to it.
  MObject create(MFn::Type compType, MStatus* status = NULL);
  MStatus addElement(int element);
  MStatus addElements(MIntArray& elements);
  int element(int index, MStatus* status = NULL) const;
  MStatus getElements(MIntArray& elements) const;
  // Makes the component hold every id below numElements.
  MStatus setCompleteData(int numElements);
  MStatus getCompleteData(int& numElements) const;

  static const char* className() { return "MFnSingleIndexedComponent"; }
};
