/*
 * Splits mesh edits at a plane through the origin normal to one axis, measured either in world
 * space or in the mesh's own frame. The constructor keeps the mesh's matrices only for object
 * space; coordinate and reflect carry a world point into that frame and, for reflect, back.
 * splitIntoHalves and pointsOfHalves reorder vertex ids by side when both sides hold as many. The
 * static readers query the modelling window's controls through MEL, each falling back to its given
 * value when the window or a button is absent.
 */
#include "meshtools/mirrorPlane.h"

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MString.h>

mirrorPlane::mirrorPlane(const MDagPath& mesh, int axis, int space)
    : axis_(axis), objectSpace_(space == kObjectSpace) {
  if (objectSpace_) {
    toFrame_ = mesh.inclusiveMatrixInverse();
    toWorld_ = mesh.inclusiveMatrix();
  }
}

double mirrorPlane::coordinate(const MPoint& world) const {
  const MPoint p = objectSpace_ ? world * toFrame_ : world;
  // axis_ indexes the point directly, so it must be 0, 1 or 2.
  return p[static_cast<unsigned int>(axis_)];
}

MPoint mirrorPlane::reflect(const MPoint& world) const {
  MPoint p = objectSpace_ ? world * toFrame_ : world;
  // Negates one coordinate in the frame. Example: axis 0, frame point (3, 1, 2) becomes (-3, 1,
  // 2), then is carried back to world.
  p[static_cast<unsigned int>(axis_)] = -p[static_cast<unsigned int>(axis_)];
  return objectSpace_ ? p * toWorld_ : p;
}

bool mirrorPlane::splitIntoHalves(MIntArray& ids, const MPointArray& worldPoints) const {
  MIntArray negative;
  MIntArray nonNegative;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    if (onNegativeSide(worldPoints[static_cast<unsigned int>(ids[i])]))
      negative.append(ids[i]);
    else
      nonNegative.append(ids[i]);
  }
  // Unequal sides leave ids untouched; equal sides keep each side's ascending order.
  if (negative.length() != nonNegative.length()) return false;
  ids = negative;
  for (unsigned int i = 0; i < nonNegative.length(); ++i) ids.append(nonNegative[i]);
  return true;
}

MStatus mirrorPlane::pointsOfHalves(const MDagPath& mesh, int axis, int space, MIntArray& ids, MPointArray& points,
                                    bool& halves) {
  MPointArray all;
  const MStatus status = MFnMesh(mesh).getPoints(all, MSpace::kWorld);
  if (!status) return status;
  // With an axis outside 0 to 2 the plane is never built, thanks to the short-circuit.
  halves = axis >= 0 && axis <= 2 && mirrorPlane(mesh, axis, space).splitIntoHalves(ids, all);
  points.clear();
  // points follow ids' final order whether or not they were split.
  for (unsigned int i = 0; i < ids.length(); ++i) points.append(all[static_cast<unsigned int>(ids[i])]);
  return MS::kSuccess;
}

bool mirrorPlane::windowExists() {
  int exists = 0;
  // The query's result is 1 when the window exists; the last two arguments keep it out of the
  // script echo and the undo queue.
  MGlobal::executeCommand("window -ex kt_modeling_ui", exists, false, false);
  return exists == 1;
}

int mirrorPlane::readSpace(int preset) {
  MString button;
  MGlobal::executeCommand("radioCollection -q -sl mirrorSpace_ZENK_RB", button, false, false);
  // The query answers the selected button's name; anything else keeps the preset.
  if (button == "objectSpace_ZENK_RB") return kObjectSpace;
  if (button == "worldSpace_ZENK_RB") return kWorldSpace;
  return preset;
}

int mirrorPlane::readAxis() {
  int mirrorOn = 0;
  MGlobal::executeCommand("checkBox -q -v mirror_ZENK_CB", mirrorOn, false, false);
  // A cleared check box means no mirror whatever the radio collection holds.
  if (mirrorOn == 0) return kNoMirrorAxis;
  MString button;
  MGlobal::executeCommand("radioCollection -q -sl mirror_ZENK_RB", button, false, false);
  if (button == "mirrorX_ZENK_RB") return 0;
  if (button == "mirrorY_ZENK_RB") return 1;
  if (button == "mirrorZ_ZENK_RB") return 2;
  return kNoMirrorAxis;
}

void mirrorPlane::readWindow(int& axis, int& space) {
  // Without the window both values stay as given, so the caller's defaults stand.
  if (!windowExists()) return;
  axis = readAxis();
  space = readSpace(space);
}
