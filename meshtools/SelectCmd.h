// ktSelectCmd: replaces the selection by edges and puts the component selection into edge mode.
//
//   ktSelectCmd -be 1          the border edges of the selected face regions
//   ktSelectCmd -he 1          every hard edge of the selected meshes
//   ktSelectCmd -be 1 -he 1    both kinds
#pragma once

#include <maya/MArgList.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MSelectionMask.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class SelectCmd : public MPxCommand {
 public:
  ~SelectCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  MStatus parseArgs(const MArgList& args);
  void addBorderEdges();
  void addHardEdges();

  MSelectionList selectionBefore_;
  MSelectionList edgeSelection_;
  MString objectName_;  // the full path of the last object handled
  bool borderEdge_ = false;
  bool hardEdge_ = false;
  // What the selection looked like besides the active list, for undo to put back.
  MSelectionList hiliteBefore_;
  MGlobal::MSelectionMode modeBefore_ = MGlobal::kSelectObjectMode;
  MSelectionMask maskBefore_;
};
