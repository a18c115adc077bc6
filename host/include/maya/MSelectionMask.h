#pragma once
// MSelectionMask: a set of selectable kinds (object types such as meshes, or component types such as mesh
// vertices), as the host's object and component selection masks hold them.

#include <cstdint>

#include <maya/MStatus.h>

class MSelectionMask {
 public:
  enum SelectionType {
    kSelectHandles,
    kSelectLocalAxis,
    kSelectIkHandles,
    kSelectIkEndEffectors,
    kSelectJoints,
    kSelectLights,
    kSelectCameras,
    kSelectLattices,
    kSelectClusters,
    kSelectSculpts,
    kSelectNurbsCurves,
    kSelectNurbsSurfaces,
    kSelectMeshes,
    kSelectSubdiv,
    kSelectSketchPlanes,
    kSelectLocators,
    kSelectPluginShapes,
    kSelectCVs,
    kSelectHulls,
    kSelectEditPoints,
    kSelectMeshVerts,
    kSelectMeshEdges,
    kSelectMeshFreeEdges,
    kSelectMeshFaces,
    kSelectMeshUVs,
    kSelectMeshVertexFaces,
    kSelectVertices,
    kSelectEdges,
    kSelectFacets,
    kSelectMeshLines,
    kSelectMeshComponents,
    kSelectPointsOnCurve,
    kSelectPointsOnSurface,
    kSelectTemplates,
    kSelectAnimCurves,
    kSelectObjectsMask,     // every object kind above that is not a component
    kSelectComponentsMask,  // every component kind
    kSelectAll,
    kLastSelectionType
  };

  MSelectionMask() = default;
  MSelectionMask(SelectionType selType);  // NOLINT: the host converts types to masks implicitly
  MSelectionMask(const MSelectionMask& other) = default;
  MSelectionMask& operator=(const MSelectionMask& other) = default;

  MStatus setMask(SelectionType selType);
  MStatus setMask(const MSelectionMask& mask);
  MStatus addMask(SelectionType selType);
  MStatus removeMask(SelectionType selType);
  bool intersects(SelectionType selType, MStatus* status = nullptr) const;
  bool intersects(const MSelectionMask& mask, MStatus* status = nullptr) const;
  MSelectionMask operator|(SelectionType selType) const;
  MSelectionMask operator|(const MSelectionMask& mask) const;

  bool operator==(const MSelectionMask& other) const { return bits_ == other.bits_; }
  bool operator!=(const MSelectionMask& other) const { return bits_ != other.bits_; }

 private:
  static std::uint64_t bitsOf(SelectionType selType);
  std::uint64_t bits_ = 0;
};
