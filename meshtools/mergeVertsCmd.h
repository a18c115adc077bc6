// ktMergeVerts: moves every selected vertex of one mesh onto a target vertex, or with -mirror the vertices
// of each side of the mirror plane onto a target of their own. It only moves points; the modelling
// context's merge gesture welds the coincident vertices afterwards with polyMergeVertex.
//
//   ktMergeVerts -id 4                      all selected vertices onto vertex 4
//   ktMergeVerts -mr 1 -id 4 -mId 9 -ax 0   vertex 4's side of the x plane onto 4, the other onto 9
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include "meshtools/savedPoints.h"

class mergeVertsCmd : public MPxCommand {
 public:
  ~mergeVertsCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  MStatus parseArgs(const MArgList& args);
  // The target ids and the axis name a vertex and a plane of the mesh; reports the first that does not.
  MStatus checkTargets() const;

  MDagPath meshPath_;
  MIntArray vertexIds_;
  MPointArray oldPoints_;  // world space, one per vertex id
  savedPoints::objectState oldState_;  // for an exact undo
  // A flag left out must not leave its value to chance: a missing -id or -mId is refused by checkTargets.
  int axis_ = 0;
  bool mirror_ = false;
  int targetId_ = -1;
  int mirrorTargetId_ = -1;
};
