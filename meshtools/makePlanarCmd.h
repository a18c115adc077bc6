// ktMakePlanarCmd: flattens the vertices of the selected faces of one mesh onto the plane through their
// centroid whose normal is the faces' averaged normal. With the modelling window's mirror on and as many
// vertices on each side, each side gets its own plane, from its own vertices and the faces whose centres
// lie on that side. Takes no flags.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MVectorArray.h>

#include "meshtools/savedPoints.h"

class makePlanarCmd : public MPxCommand {
 public:
  ~makePlanarCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

 private:
  // Writes the new points of the group of count vertices starting at place start of the ids; fails with a
  // message, writing nothing, when the normals give the group no plane.
  MStatus fitPlane(unsigned int start, unsigned int count, const MVectorArray& normals);

  MDagPath meshPath_;
  MIntArray vertexIds_;   // ascending, or negative side then non-negative side
  MPointArray oldPoints_;  // world space, one per vertex id
  savedPoints::objectState oldState_;  // for an exact undo
  MPointArray newPoints_;
  MVectorArray negativeNormals_;  // world-space face normals by the side of the face centre
  MVectorArray nonNegativeNormals_;
  int mirrorAxis_ = 3;   // 0 x, 1 y, 2 z, 3 none
  int mirrorSpace_ = 1;  // 0 object, 1 world
};
