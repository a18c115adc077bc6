#pragma once
// MFnComponent: the base function set of components, the sets of mesh elements (vertices, edges,
// polygons, UVs) that selection lists and iterators carry beside a shape's path.

#include <maya/MFnBase.h>

class MFnComponent : public MFnBase {
 public:
  MFnComponent() = default;
  explicit MFnComponent(const MObject& object, MStatus* status = NULL);
  MFn::Type type() const override { return MFn::kComponent; }

  int elementCount(MStatus* status = NULL);
  bool isEmpty(MStatus* status = NULL) const;
  // The kind of element: kMeshVertComponent, kMeshEdgeComponent, kMeshPolygonComponent or kMeshMapComponent.
  MFn::Type componentType(MStatus* status = NULL) const;
  // Whether `other` holds the same kind and the same elements (in any order).
  bool isEqual(MObject& other, MStatus* status = NULL) const;
  bool hasWeights(MStatus* status = NULL) const;
  // Whether the component was made to stand for every element of a mesh (setCompleteData).
  bool isComplete(MStatus* status = NULL) const;

  static const char* className() { return "MFnComponent"; }
};
