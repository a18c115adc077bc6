// uvRatio: rescales every UV shell of the selected and hilited meshes so that its UV edges stand to its
// world edges in one given ratio (a texel ratio): each shell gets the same amount of UV space per unit of
// surface. -uv/-uvRatio is the world length, in the scene's linear unit, of one UV unit (default 1);
// -g/-global scales every shell about the mean of all the mesh's UVs instead of its own centre.
//
// The new UVs go into a ktModifyUvsNode put into each mesh's construction history; undo takes it out.
// The per-shell rescale is shared with uvRatioCmd, which hands the host new UV positions instead.
#pragma once

#include <vector>

#include <maya/MArgDatabase.h>
#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class uvRatioCmd : public MPxCommand {
 public:
  ~uvRatioCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();
  // Adds -uv/-uvRatio (double) and -g/-global (boolean) to a syntax.
  static void addRatioFlags(MSyntax& syntax);

  // Reads -uv, converted to centimetres, and -g. A ratio that is not a positive number is refused: it
  // would collapse, mirror or blow up every shell.
  static MStatus parseRatioFlags(const MArgDatabase& args, double& ratioCm, bool& global);

  // Per UV shell of the mesh's current UV set, its faces in face order; a face belongs to the shell of its
  // first corner's UV.
  static std::vector<MIntArray> getShellFaces(const MDagPath& mesh);

  // The rescaled UVs of the mesh's current UV set (every UV, those of skipped shells and unused ones as
  // they were) with its per-face UV counts and corner ids. Fails, after its message, when a polygon has
  // no UVs. A shell without length in UV or world space is left as it is, with a warning.
  static MStatus computeRescale(const MDagPath& mesh, double ratioCm, bool global, MFloatArray& newU,
                                MFloatArray& newV, MIntArray& uvCounts, MIntArray& uvIds);

 private:
  // Takes back the nodes of the last run (out of each mesh's history, or deleted when they never went
  // in). Answers a failure when a mesh is gone; its node is deleted all the same.
  MStatus takeBack();

  double ratioCm_ = 1.0;
  bool global_ = false;
  MSelectionList list_;
  std::vector<MDagPath> meshes_;
  std::vector<MFloatArray> newU_;
  std::vector<MFloatArray> newV_;
  std::vector<MIntArray> uvCounts_;
  std::vector<MIntArray> uvIds_;
  std::vector<bool> hadHistory_;
  std::vector<bool> hadTweaks_;
  // Per mesh, the nodes of the last run (null when none) and whether they went into its history.
  std::vector<MObject> modifyNodes_;
  std::vector<MObject> tweakNodes_;
  std::vector<bool> inserted_;
};
