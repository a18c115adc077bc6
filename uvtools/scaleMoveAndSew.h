// scaleMoveSewCmd: readies two UV shells that meet at a seam for sewing. For each mesh, the user selects
// one edge on the seam; the command scales the shell with fewer faces (the first face's shell on a tie)
// about its own mean UV, so that its copy of the edge gets the length the other shell's copy has. The
// scale is the host's polyEditUV, echoed and run with undo on: one host undo step per mesh. The command
// itself keeps nothing for undo, and leaves the selection as it found it. Takes no flags.
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>

class scaleMoveAndSew : public MPxCommand {
 public:
  ~scaleMoveAndSew() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

  // The UVs of face's corners where the edge's two vertices stand (the last such corner; corner 0 when
  // the vertex is not the face's), the first vertex's first.
  static void edgeUVIds(MFnMesh& mesh, int face, int vertex0, int vertex1, int& uv0, int& uv1);
  // The UVs of the faces' corners, each once, ascending.
  static MIntArray shellUVIds(MFnMesh& mesh, const MIntArray& faces);
  // The first shell whose faces hold the face; 0 when none does.
  static unsigned int shellOfFace(const std::vector<MIntArray>& shells, int face);

 private:
  MStatus parseArgs(const MArgList& args);
  // Works out every mesh's scale before any is made: a refusal of one leaves all as they were.
  MStatus prepareScales();
  MStatus prepareItem(const MDagPath& path, MObject& component);

  std::vector<MDagPath> meshes_;
  MSelectionList savedSelection_;
  std::vector<MIntArray> shellUVs_;
  MDoubleArray ratios_;
  MPointArray pivots_;
};
