// ktStraightenCmd: moves the selected vertices (and the ends of the selected edges) of one mesh onto the
// straight line through the two of them that lie farthest apart, optionally keeping some of their world
// coordinates. With a mirror axis, and as many vertices on each side of the mirror plane, each side gets a
// line of its own; the mirror space comes from the modelling window (world space without it).
//
//   ktStraightenCmd -ax x -axm all     keep world x, move in y and z; one line
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include "meshtools/savedPoints.h"

class straightenCmd : public MPxCommand {
 public:
  ~straightenCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  MStatus parseArgs(const MArgList& args);
  // Writes the new points of the group of count vertices starting at place start of the ids.
  void fitLine(unsigned int start, unsigned int count);

  MDagPath meshPath_;
  MIntArray vertexIds_;   // ascending, or negative side then non-negative side
  MPointArray oldPoints_;  // world space, one per vertex id
  savedPoints::objectState oldState_;  // for an exact undo
  MPointArray newPoints_;
  int keptAxes_ = 6;    // 0 x, 1 y, 2 z, 3 xy, 4 xz, 5 yz, 6 none
  bool average_ = false;  // read and kept; the line does not depend on it
  int mirrorAxis_ = 6;  // 0 x, 1 y, 2 z, 6 no sides
  int mirrorSpace_ = 1;  // 0 object, 1 world
};
