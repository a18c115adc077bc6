// The plane a mirrored vertex edit splits at: the principal plane normal to one axis, either of the world
// or of the mesh's own frame; and the modelling window's mirror settings that the alignment commands read
// from its controls rather than from the shared tool settings.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MStatus.h>

class mirrorPlane {
 public:
  enum Space { kObjectSpace = 0, kWorldSpace = 1 };
  // The alignment commands' "no mirror" axis values.
  static constexpr int kNoMirrorAxis = 3;
  static constexpr int kAllAxes = 6;

  // axis 0 x, 1 y, 2 z; space 0 splits in the mesh's own frame, any other value in the world's.
  mirrorPlane(const MDagPath& mesh, int axis, int space);

  // The world point's coordinate on the axis, measured in the mirror frame.
  double coordinate(const MPoint& world) const;
  bool onNegativeSide(const MPoint& world) const { return coordinate(world) < 0.0; }
  // The world point mirrored across the plane, in world space.
  MPoint reflect(const MPoint& world) const;

  // Rewrites ids (ascending) as the negative side followed by the non-negative side when both sides hold
  // as many vertices; worldPoints holds every point of the mesh. Answers whether the sides are used; ids
  // are left alone otherwise.
  bool splitIntoHalves(MIntArray& ids, const MPointArray& worldPoints) const;

  // What the alignment commands fit: the ids' world points, in the ids' order, after the ids were split
  // into halves at the plane when axis is 0, 1 or 2 and both sides hold as many. `halves` answers whether
  // they were; reading the mesh's points can fail.
  static MStatus pointsOfHalves(const MDagPath& mesh, int axis, int space, MIntArray& ids, MPointArray& points,
                                bool& halves);

  // --- The modelling window's mirror controls --------------------------------------------------------
  // Whether the window kt_modeling_ui exists.
  static bool windowExists();
  // The space its radio collection names; preset when it names neither space button.
  static int readSpace(int preset);
  // The axis its mirror check box and radio collection name (0 x, 1 y, 2 z); kNoMirrorAxis when the
  // mirror is off or the collection names none of the three buttons.
  static int readAxis();
  // The axis and space the window names when it exists; both left alone otherwise.
  static void readWindow(int& axis, int& space);

 private:
  int axis_;
  bool objectSpace_;
  MMatrix toFrame_;
  MMatrix toWorld_;
};
