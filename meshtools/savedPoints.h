// Writes stored positions back onto a mesh's vertices. The vertex commands keep, per invocation, the ids
// they moved with their old and new world positions; redo writes the new ones, undo puts the old ones back.
// Only the vertices named are written, each converted once from world to object space, so the others keep
// their values bit for bit.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

#include <vector>

class savedPoints {
 public:
  savedPoints() = delete;

  // The vertices' positions as the mesh holds them (object space) and the world matrix they were taken
  // under: what undo needs to give them back exactly.
  // On a shape with history the positions live in its tweaks (pnts), so those are what is kept: each
  // vertex's offset as stored, or that it had none, which a write through the mesh cannot give back.
  struct objectState {
    MPointArray points;
    MMatrix matrix;
    bool history = false;
    std::vector<bool> hadTweak;
    MPointArray tweaks;
  };

  // Sets vertex ids[i] of the mesh to points[i] in world space, every other vertex keeping its current
  // position. Fails, writing nothing, when the path is not valid, the arrays differ in length, an id is
  // not a vertex of the mesh or a point is not finite (the last with an error shown).
  static MStatus write(const MDagPath& mesh, const MIntArray& ids, const MPointArray& points);

  // The object-space positions of vertices `ids` now, with the object's world matrix.
  static objectState take(const MDagPath& mesh, const MIntArray& ids);

  // Puts back what `take` kept: exactly (the tweak entries too), while the object's world matrix is still
  // the one it was taken under; otherwise at `worldPoints`, where the vertices were in the world.
  static MStatus putBack(const MDagPath& mesh, const MIntArray& ids, const MPointArray& worldPoints,
                         const objectState& taken);
};
