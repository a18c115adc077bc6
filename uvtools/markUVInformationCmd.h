// ktMarkUVInformation: marks or unmarks UV seams and unfold anchors. The selected edges are added to or
// taken from each mesh's ktUvMarkedEdgeArray, the selected vertices to or from its ktUvAncorPointArray.
// Marking a mesh that is not loaded for marking sets it up first (attributes and display node), so the
// first mark needs no preparation. One action per call: the first true flag of -me, -ume, -mv, -umv.
//
//   ktMarkUVInformation -me 1     mark the selected edges as seams
//   ktMarkUVInformation -umv 1    unmark the selected vertices as anchors
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

#include "uvtools/uvMarkingSetup.h"

class markUVInformationCmd : public MPxCommand {
 public:
  markUVInformationCmd();
  ~markUVInformationCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  // The meshes whose seam or anchor array the command writes, with the array before and after.
  struct markedArrays {
    const char* attribute;  // long name
    const char* missing;    // the error when a mesh lacks it
    std::vector<MDagPath> paths;
    std::vector<MIntArray> oldIds;
    std::vector<MIntArray> newIds;
  };

  MStatus parseArgs(const MArgList& args);
  // Records, per selected mesh, the array after adding (mark) or taking away the selected ids.
  void collect(markedArrays& part, MFn::Type componentKind, bool mark);
  // Whether every recorded mesh will have its array when the command writes it; shows the error of the
  // first that will not.
  bool arraysWillExist(const markedArrays& part) const;
  // Writes the new or old arrays; false when a mesh lacks its array (the others are written).
  static bool writeArrays(const markedArrays& part, bool newValues);

  MSelectionList selection_;
  markedArrays edges_{"ktUvMarkedEdgeArray", "Object does not have a marked edge array. Try loading the object again!",
                      {}, {}, {}};
  markedArrays vertices_{"ktUvAncorPointArray",
                         "Object does not have a marked vert array. Try loading the object again!", {}, {}, {}};
  bool markEdges_ = false;
  bool unmarkEdges_ = false;
  bool markVertices_ = false;
  bool unmarkVertices_ = false;
  uvMarkingSetup setup_;
};
