// ktTweakUVVerts: moves the selected vertices of UV proxy objects by fixed UV operations, in this order:
// rotate about the selection's centre, flip in U or V, snap to an edge (or the centre line) of the
// selection, double or halve in U and/or V about the UV corner (1, 1), and move by an amount in UV units.
// It works in world space, where a UV unit spans ten scene units (U along x, V along z); the proxy's link
// carries the result into the mesh's UVs. Every selected mesh is moved, proxy or not.
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class tweakUVVertsCmd : public MPxCommand {
 public:
  ~tweakUVVertsCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

  // The steps, each on one mesh item's points in world space.
  static MPoint centerOf(const MPointArray& points);
  static void rotatePoints(MPointArray& points, const MPoint& center, double degrees);
  static void flipPoints(MPointArray& points, const MPoint& center, const MString& flip);
  static void snapPoints(MPointArray& points, const MPoint& center, const MString& snap);
  static void scalePoints(MPointArray& points, const MString& scale);
  static void movePoints(MPointArray& points, const MString& axis, double amount);

 private:
  MStatus parseFlags(const MArgList& args);
  MPointArray tweaked(const MPointArray& points) const;

  std::vector<MPointArray> oldPoints_;
  std::vector<MIntArray> vertexIds_;
  std::vector<MPointArray> newPoints_;
  std::vector<MDagPath> meshes_;
  double rotate_ = 0.0;  // degrees
  double move_ = 0.0;    // UV units
  MString moveAxis_ = "none";
  MString scale_ = "none";
  MString flip_ = "none";
  MString snap_ = "none";
};
