// ktAutoUnwrap: new UVs for meshes from the seams and anchors marked on them. Each UV shell (the faces a
// flood fill reaches without crossing a marked seam) goes through a fixed chain of the host's UV commands
// on a temporary copy of the mesh, in one of two styles:
//   "normal"    automatic projection, a cut along the seams, a sew of every other edge, an unfold, and a
//               second unfold holding the anchors;
//   "straight"  each face unitized, then every edge but the seams sewn.
// Whole selected meshes are laid out once at the end, selected faces after each shell they touch. The
// copy's final UVs are then written into the user's mesh; the UVs before and after are kept so that undo
// and redo give back either bit for bit. Nothing is written unless every copy and every snapshot could be
// made and fits its mesh.
//
//   ktAutoUnwrap -ut normal
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class autoUnwrapCmd : public MPxCommand {
 public:
  ~autoUnwrapCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  // A mesh's current UV set: all its UVs and the UV ids of each face.
  struct uvSnapshot {
    MFloatArray u;
    MFloatArray v;
    MIntArray counts;  // UVs per face: the face's corner count, or 0 for a face without UVs
    MIntArray ids;     // per face-vertex
  };

  MStatus parseArgs(const MArgList& args);
  // Unwraps one item (a whole mesh, or the shells of the selected faces) on a temporary copy and keeps the
  // user's UVs and the copy's; false, with the reason shown and the copy gone, when the copy or a snapshot
  // could not be made or the result does not fit the mesh.
  bool processItem(const MDagPath& path, const MObject& faces);
  MDagPath makeTempCopy(MDagPath& path);
  // The marked seam edges and anchor vertices of the user's mesh, as a component of the copy.
  MSelectionList getSeamList(MDagPath path, const MDagPath& copy);
  MSelectionList getAnchorList(MDagPath path, const MDagPath& copy);
  void unwrapObject(const MDagPath& copy, const MSelectionList& seams, const MSelectionList& anchors);
  void unwrapFaces(const MDagPath& copy, const MDagPath& path, const MObject& faces, const MSelectionList& seams,
                   const MSelectionList& anchors);
  void unwrapShell(const MSelectionList& shell, const MSelectionList& seams, const MSelectionList& anchors);
  static bool takeSnapshot(const MDagPath& path, uvSnapshot& snapshot);
  // Whether the UVs can be given to the mesh as they are: a count per face that is 0 or its corner count,
  // ids within the UVs, every value finite. The copy has the mesh's topology, so its UVs always fit;
  // anything else is refused rather than written.
  static bool fitsMesh(const uvSnapshot& uvs, const MDagPath& path);
  // Gives each mesh of paths_[0, end) the UVs of its snapshot; stops at the first failure.
  MStatus writeSnapshots(const std::vector<uvSnapshot>& snapshots, std::size_t end, bool skipInvalidPaths,
                         std::size_t& written);

  MSelectionList selection_;
  std::vector<uvSnapshot> before_;  // the user's meshes, one per processed item
  std::vector<uvSnapshot> after_;   // the unwrapped copies
  std::vector<MDagPath> paths_;
  MString unwrapType_;
};
