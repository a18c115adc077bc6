// The undo record of one UV select tool gesture: the active selection before and after it. Undo and redo
// put that selection back and, while the UV select tool is the current tool, copy it into the stored-
// selection attributes that the meshes' display nodes draw.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxToolCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

class uvSelectContextToolCmd : public MPxToolCommand {
 public:
  uvSelectContextToolCmd();
  ~uvSelectContextToolCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;
  MStatus finalize() override;

  static void* creator();

  MStatus setSelectionBefore(const MSelectionList& list);
  MStatus setSelectionAfter(const MSelectionList& list);

 private:
  void restore(const MSelectionList& selection);

  MSelectionList selectionBefore;
  MSelectionList selectionAfter;
};
