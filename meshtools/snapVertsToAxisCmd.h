// ktSnapVertsToAxis: puts every selected vertex of one mesh onto the world plane through the origin that is
// normal to the mirror axis of the tool settings, so that a model's centre line lies exactly on its mirror
// plane. Always the world plane: the mirror space does not apply. Takes no flags.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>

#include "meshtools/savedPoints.h"

class snapVertsToAxisCmd : public MPxCommand {
 public:
  ~snapVertsToAxisCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

 private:
  MDagPath meshPath_;
  MIntArray vertexIds_;
  MPointArray oldPoints_;  // world space, one per vertex id
  savedPoints::objectState oldState_;  // for an exact undo
  int axis_ = -1;          // 0 x, 1 y, 2 z
};
