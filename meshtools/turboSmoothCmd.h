// ktESmoothCmd: a smoothed preview copy of each selected object (objects picked in component mode count
// through the hilite list). The copy is smoothed with its hard edges creased through the first smoothing,
// then once more without the creases, and keeps no construction history; the source object is hidden as an
// intermediate object. Undo deletes the copies and shows the sources again; redo makes new copies.
//
//   ktESmoothCmd           two levels creased, then one more
//   ktESmoothCmd -nd 2     three levels creased, then one more
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class turboSmoothCmd : public MPxCommand {
 public:
  ~turboSmoothCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  // Duplicates, hides and smooths one source object; the source and copy are listed as soon as both exist.
  MStatus smoothCopyOf(const MDagPath& source);
  MStatus smoothCopy(const MDagPath& copy) const;
  // Deletes the listed copies and shows their sources again.
  void takeBack();

  std::vector<MDagPath> sourceObjects_;
  MSelectionList selection_;  // the active selection merged with the hilite list
  std::vector<MDagPath> copies_;
  int divisions_ = 1;
  std::vector<bool> wasIntermediate_;  // per source object, its intermediateObject value before
};
