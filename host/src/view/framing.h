#pragma once
// Framing: placing a camera so that what matters fills its view (viewFit, and loomSnapshot -frame).

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

namespace loom::view {

// Where a camera stands and looks, to be put back after a framed snapshot.
struct CameraPose {
  MPoint eye;
  MVector direction;
  MVector up;
  double centerOfInterest = 0.0;
  double orthoWidth = 0.0;
};
CameraPose poseOf(const MDagPath& camera);
void setPose(const MDagPath& camera, const CameraPose& pose);

// The world-space box of what is selected (objects, or the vertices their components use), or of every
// shown mesh when nothing is selected or `everything` is set; false when there is nothing.
bool boxToFrame(bool everything, MBoundingBox& box);

// Moves the camera along its line of sight (an orthographic one also changes its width) so that the
// box's bounding sphere fills a port of width x height, scaled by `fitFactor` (1: it touches the nearer
// sides). The camera keeps its direction.
void frameBox(const MDagPath& camera, const MBoundingBox& box, int width, int height, double fitFactor);

}  // namespace loom::view
