// ktLoadUvObjectForMarking: gives the selected or hilited meshes that carry the UV marking attributes their
// display node again (a reopened scene has the marks but not the node, which is never saved), or removes
// the display node of loaded meshes, keeping their marks. Undoable.
//
//   ktLoadUvObjectForMarking -lt load
//   ktLoadUvObjectForMarking -lt unLoad
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

#include "uvtools/uvMarkingSetup.h"

class loadUvObjectCmd : public MPxCommand {
 public:
  ~loadUvObjectCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  // "load" (else "unLoad", the only other type doIt accepts).
  bool loading() const { return loadType_ == "load"; }

  MSelectionList selection_;
  std::vector<markingAttributePresence> presence_;  // "load" only
  std::vector<MDagPath> meshes_;
  MString loadType_;
};
