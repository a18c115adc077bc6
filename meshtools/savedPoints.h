// Writes stored world positions back onto a mesh's vertices. The vertex commands keep, per invocation, the
// ids they moved with their old and new world positions; undo writes the old ones and redo the new ones,
// so the same write serves both.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

class savedPoints {
 public:
  savedPoints() = delete;

  // Sets vertex ids[i] of the mesh to points[i] in world space, every other vertex keeping its current
  // position. Fails, writing nothing, when the path is not valid, the arrays differ in length, an id is
  // not a vertex of the mesh or a point is not finite (the last with an error shown).
  static MStatus write(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points);
};
