// The undo record of one modelling-context gesture: a stroke keeps the stroked mesh's points at its press
// and at its release, a selection gesture the active selection before and after. The context fills it at
// the release and finalizes it; from then on the host's undo queue owns it and undoes and redoes it.
// Points are kept in the mesh's own space, as the mesh stores them: written back in world space they would
// pass through the world matrix and its inverse, which does not give every coordinate back exactly.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MPointArray.h>
#include <maya/MPxToolCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

class modelingContextToolCmd : public MPxToolCommand {
 public:
  // What the command restores.
  enum Mode : unsigned char { kRestorePoints = 0, kRestoreSelection = 1 };

  modelingContextToolCmd();
  ~modelingContextToolCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;
  MStatus finalize() override;

  static void* creator();

  MStatus setSelectionBefore(const MSelectionList& list);
  MStatus setSelectionAfter(const MSelectionList& list);
  MStatus setPointsBefore(const MPointArray& points);
  MStatus setPointsAfter(const MPointArray& points);
  // Kept only when the path is valid.
  void setMeshPath(const MDagPath& path);
  void setMode(unsigned char value) { mode = value; }

 private:
  // Restores one side: the selection list, or the points on the mesh in world space.
  MStatus restore(const MSelectionList& selection, MPointArray& points);

  MSelectionList selectionBefore;
  MSelectionList selectionAfter;
  MPointArray pointsBefore;
  MPointArray pointsAfter;
  MDagPath meshPath;
  unsigned char mode = kRestorePoints;
};
