// ktTransferVertexNormals: sets (and so locks) the vertex normals along the open borders of separate
// pieces so that they shade without a seam, working in world space.
//
//   ktTransferVertexNormals -tr match     every border vertex of the second and later meshes takes the
//                                         normal of the nearest vertex of the first mesh
//   ktTransferVertexNormals -tr average   every border vertex lying on a vertex of another selected mesh
//                                         takes the mean of its own normal and those found there; border
//                                         vertices with no partner are left alone and selected
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>
#include <maya/MVectorArray.h>

class transferVertexNormalsCmd : public MPxCommand {
 public:
  ~transferVertexNormalsCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();

 private:
  // The normals written to one mesh, in world space, with what undo needs to put it back.
  struct WrittenMesh {
    void add(int vertex, const MVector& oldNormal, const MVector& newNormal, bool wasLocked);

    MDagPath path;
    MIntArray vertexIds;
    MVectorArray oldNormals;
    MVectorArray newNormals;
    MIntArray lockedBefore;  // per vertex id, 1 when its normal was already set by hand
    MIntArray unmatched;     // border vertices that found no partner (average mode)
  };

  MStatus matchToFirst();
  MStatus averageWithPartners();
  WrittenMesh& addWrittenMesh(const MDagPath& path);
  void clear();

  std::vector<WrittenMesh> written_;
  std::vector<MDagPath> meshes_;  // the selected meshes in selection order, each once
  MString mode_;
  MSelectionList selectionBefore_;
};
