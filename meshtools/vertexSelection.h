// How the vertex commands read the active selection: the one object they work on, and the vertices its
// selected vertices, edges or faces stand for. Each pass walks the list's items of one component kind and
// stores the item's path, so a later pass that finds components overrides an earlier one's path.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

class vertexSelection {
 public:
  vertexSelection() = delete;

  // The active selection when it holds exactly one item. An empty selection fails without a message; more
  // than one item fails with "Only works on one object at a time!".
  static MStatus getSingleObject(MSelectionList& list);

  // The selected vertices in the order the vertex iterator visits them, with their world positions.
  static void addVertices(const MSelectionList& list, MDagPath& mesh, MIntArray& ids, MPointArray& worldPoints);
  static void addVertices(const MSelectionList& list, MDagPath& mesh, MIntArray& ids);
  // Both end vertices of every selected edge.
  static void addEdgeEnds(const MSelectionList& list, MDagPath& mesh, MIntArray& ids);
  // The vertices on the outline of the selected face region: those of its border edges.
  static void addFaceOutlines(const MSelectionList& list, MDagPath& mesh, MIntArray& ids);
};
