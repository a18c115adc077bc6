// ktCircleVertsCmd: spreads the selected vertices of one mesh (the ends of selected edges, the outline of
// selected faces) evenly over a circle about their centroid, in the plane of their averaged vertex normal,
// with the radius of the farthest of them. With the modelling window's mirror on and as many vertices on
// each side, the negative side is fitted and the other side takes its mirror image. Takes no flags.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include "meshtools/savedPoints.h"

class circleVertsCmd : public MPxCommand {
 public:
  ~circleVertsCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

 private:
  // Writes the new points of the group of count vertices starting at place start of the ids; fails with a
  // message, writing nothing, when the group has no plane to lay a circle in.
  MStatus fitCircle(unsigned int start, unsigned int count);
  // Each vertex of the second half takes the mirror image of the first-half vertex mirrored nearest to it.
  void mirrorSecondHalf();

  MDagPath meshPath_;
  MIntArray vertexIds_;   // ascending, or negative side then non-negative side
  MPointArray oldPoints_;  // world space, one per vertex id
  savedPoints::objectState oldState_;  // for an exact undo
  MPointArray newPoints_;
  int mirrorAxis_ = 3;   // 0 x, 1 y, 2 z, 3 none
  int mirrorSpace_ = 1;  // 0 object, 1 world
};
