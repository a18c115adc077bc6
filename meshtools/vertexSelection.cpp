/*
 * Each helper appends to the caller's arrays without clearing them, so ids from vertices, edges
 * and faces add up in one array, and nothing here removes a vertex that appears twice.
 */
#include "meshtools/vertexSelection.h"

#include <maya/MFn.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MSpace.h>

#include "core/polyHelper.h"

MStatus vertexSelection::getSingleObject(MSelectionList& list) {
  // The list is filled before its length is checked, so the caller holds the active selection even
  // on failure.
  MGlobal::getActiveSelectionList(list);
  if (list.length() == 0) return MS::kFailure;
  if (list.length() > 1) {
    MGlobal::displayError("Only works on one object at a time!");
    return MS::kFailure;
  }
  return MS::kSuccess;
}

void vertexSelection::addVertices(const MSelectionList& list, MDagPath& mesh, MIntArray& ids,
                                  MPointArray& worldPoints) {
  // The filter skips items with no vertex components, so an object-only selection appends nothing
  // and leaves mesh as it was.
  for (MItSelectionList it(list, MFn::kMeshVertComponent); !it.isDone(); it.next()) {
    MObject component;
    it.getDagPath(mesh, component);
    for (MItMeshVertex vertex(mesh, component); !vertex.isDone(); vertex.next()) {
      ids.append(vertex.index());
      worldPoints.append(vertex.position(MSpace::kWorld));
    }
  }
}

void vertexSelection::addVertices(const MSelectionList& list, MDagPath& mesh, MIntArray& ids) {
  MPointArray unused;
  // The world positions are gathered and then dropped.
  addVertices(list, mesh, ids, unused);
}

void vertexSelection::addEdgeEnds(const MSelectionList& list, MDagPath& mesh, MIntArray& ids) {
  for (MItSelectionList it(list, MFn::kMeshEdgeComponent); !it.isDone(); it.next()) {
    MObject component;
    it.getDagPath(mesh, component);
    for (MItMeshEdge edge(mesh, component); !edge.isDone(); edge.next()) {
      // Adjacent edges share an end: edges 0-1 and 1-2 append 0,1,1,2.
      ids.append(edge.index(0));
      ids.append(edge.index(1));
    }
  }
}

void vertexSelection::addFaceOutlines(const MSelectionList& list, MDagPath& mesh, MIntArray& ids) {
  for (MItSelectionList it(list, MFn::kMeshPolygonComponent); !it.isDone(); it.next()) {
    MObject component;
    it.getDagPath(mesh, component);
    MIntArray faces;
    MFnSingleIndexedComponent(component).getElements(faces);
    // Border edges are found per selection item, so faces of two items are outlined separately.
    const MIntArray outline = polyHelper::getEdgeListVertices(polyHelper::getBorderEdges(faces, mesh), mesh);
    for (unsigned int i = 0; i < outline.length(); ++i) ids.append(outline[i]);
  }
}
