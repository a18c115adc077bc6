// projectMeshOnMeshCmd: drops the vertices of the first selected mesh (its selected vertices, or all of them
// when the object is selected) along an axis onto the second selected mesh, keeping each vertex's height
// above the lowest of them, so that an object can be wrapped onto a surface.
//
//   projectMeshOnMeshCmd -wd y                 along world y (also x, z)
//   projectMeshOnMeshCmd -wd objectYRotation   along the first object's own y axis
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MMeshIsectAccelParams.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class projectMeshOnMeshCmd : public MPxCommand {
 public:
  projectMeshOnMeshCmd();
  ~projectMeshOnMeshCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

 private:
  MStatus parseArgs(const MArgList& args);
  // Takes the array as the host does, writable; it is not changed.
  MStatus writePoints(MPointArray& points) const;

  MString wrapDirection_;
  MDagPath meshPath_;       // the mesh projected
  MPointArray oldPoints_;  // all its points, world space
  MPointArray newPoints_;
  MMeshIsectAccelParams accelParams_;
};
