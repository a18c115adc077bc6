// UV seam marks and unfold anchors live on the user's mesh shape, in five dynamic attributes saved with the
// scene; a uvSelectionLocator named "ktUVSelectLocator", never saved, shows them. This unit adds and
// removes the attributes, creates, wires and deletes a mesh's display node, and sets meshes up for
// marking (and takes that back) for the commands that mark.
#pragma once

#include <array>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

// Which of the five marking attributes a shape had when it was recorded, in their fixed order:
// ktUvSelLocatorMessage, ktUvMarkedEdgeArray, ktUvAncorPointArray, ktEdgeSelectionArray,
// ktVertSelectionArray. Setting a mesh up adds those it lacked; taking the setup back removes just those.
using markingAttributePresence = std::array<bool, 5>;

class uvMarkingSetup {
 public:
  // The active selection with the hilite list merged in becomes this object's list; every mesh of it
  // not loaded for marking is recorded, once however often the list names it (with
  // onlyWithMessageAttribute, only those whose shape has ktUvSelLocatorMessage).
  void collectMeshes(bool onlyWithMessageAttribute);
  // Records the mesh's shape with the attributes it has now.
  void recordMesh(const MDagPath& mesh);
  // Adds the missing attributes and a display node to each recorded mesh, makes the list the active
  // selection and warns; without a recorded mesh it does nothing.
  MStatus redoSetup();
  // Deletes the display nodes and removes the attributes the setup added; makes the list the active
  // selection again.
  MStatus undoSetup();

  const std::vector<MDagPath>& meshes() const { return meshes_; }

  // --- The workers; each takes a mesh's transform or shape path -------------------------------------------
  static void addMarkingAttributes(const MDagPath& mesh, const markingAttributePresence& presence);
  static void removeMarkingAttributes(const MDagPath& mesh, const markingAttributePresence& presence);
  // Creates, names, marks and wires the mesh's display node, then selects it; false when it could not be
  // made (the reason shown), in which case no node is left behind.
  static bool createSelectLocator(const MDagPath& mesh);
  // Deletes the display node linked to the mesh, giving the shape back the visibility it had before.
  static void deleteSelectLocator(const MDagPath& mesh);

  // --- Shared with the load command -------------------------------------------------------------------------
  static markingAttributePresence attributePresence(const MDagPath& mesh);
  // The active selection with the hilite list merged in.
  static MSelectionList selectedAndHilited();
  // The mesh shapes the list names, in list order, each shape once (a component item and the hilited
  // transform of the same mesh are one mesh).
  static std::vector<MDagPath> meshShapes(const MSelectionList& list);
  static bool isLoadedForMarking(const MDagPath& shape);
  static bool hasMessageAttribute(const MDagPath& shape);

 private:
  MSelectionList selection_;
  std::vector<MDagPath> meshes_;
  std::vector<markingAttributePresence> presence_;
};
