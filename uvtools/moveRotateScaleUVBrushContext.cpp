// The move/rotate/scale UV brush: activation, the stroke's preparation and press on a proxy, and the
// scale and rotation steps; the move step and the driver are the tweak brush's.
#include "uvtools/moveRotateScaleUVBrushContext.h"

#include <cmath>
#include <cstdlib>

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "core/polyHelper.h"
#include "uvtools/tweakUvBrushContext.h"

namespace {

const double kDegrees = 57.29577951308232;
const double kRadians = 0.017453292519943295;

bool inRange(int id, unsigned int count) { return id >= 0 && static_cast<unsigned int>(id) < count; }

// Where the ray through the pixel meets the horizontal plane through the centre, as a vector from the
// centre in that plane; false when the ray runs along the plane.
bool onPlaneOfCentre(M3dView& view, short x, short y, const MPoint& centre, MVector& fromCentre) {
  MPoint nearPoint, farPoint;
  if (!view.viewToWorld(x, y, nearPoint, farPoint)) return false;
  const MVector ray = farPoint - nearPoint;
  if (std::fabs(ray.y) <= 1e-12 * ray.length()) return false;
  const double t = (centre.y - nearPoint.y) / ray.y;
  const MPoint onPlane = nearPoint + ray * t;
  fromCentre = MVector(onPlane.x - centre.x, 0.0, onPlane.z - centre.z);
  return true;
}

}  // namespace

// --- Activation --------------------------------------------------------------------------------------------

void moveRotateScaleUVBrushContext::onActivate() {
  setImage("moveUVShellBrushToolContext.bmp", MPxContext::kImage1);
  tweakUvBrushContext::swapInUvRadius(*this, savedBrushRadius);
  tweakUvBrushContext::leaveMeshSettings(*this);
  // The brush works on whole shells: no hover ring.
  surfaceMode = false;
  locatorReady = false;
}

void moveRotateScaleUVBrushContext::onDeactivate() { tweakUvBrushContext::swapOutUvRadius(savedBrushRadius); }

// --- Press -------------------------------------------------------------------------------------------------

void moveRotateScaleUVBrushContext::prepareStroke() {
  ready = true;
  MDagPath proxy = adjacencyPath;
  proxy.extendToShape();
  if (!polyHelper::hasUVProxyLink(proxy)) {
    MGlobal::displayWarning("this brush only works on custom uv polygon objects!");
    ready = false;
  }
}

void moveRotateScaleUVBrushContext::onPress(MEvent& event) {
  MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
  // Each press takes its own shell, or none.
  shell.clear();
  if (hasHit && ready && event.mouseButton() == MEvent::kLeftMouse) shell = tweakUvBrushContext::shellUnderHit(*this);
}

// --- Steps -------------------------------------------------------------------------------------------------

void moveRotateScaleUVBrushContext::drag() { tweakUvBrushContext::moveShellStroke(*this, ready, shell); }

void moveRotateScaleUVBrushContext::scaleStroke() {
  tweakUvBrushContext::runStroke(*this, ready, false, [this] { scaleShell(); });
}

void moveRotateScaleUVBrushContext::rotateStroke(bool stepped) {
  snap = stepped;
  tweakUvBrushContext::runStroke(*this, ready, false, [this] {
    if (snap)
      rotateShellStepped();
    else
      rotateShell();
  });
}

MPoint moveRotateScaleUVBrushContext::shellCentre() const {
  double x = 0.0, y = 0.0, z = 0.0;
  unsigned int summed = 0;
  for (unsigned int i = 0; i < shell.length(); ++i) {
    if (!inRange(shell[i], strokeStartPoints.length())) continue;
    const MPoint& p = strokeStartPoints[static_cast<unsigned int>(shell[i])];
    x += p.x;
    y += p.y;
    z += p.z;
    ++summed;
  }
  if (summed == 0) return MPoint();
  return MPoint(x / summed, y / summed, z / summed);
}

void moveRotateScaleUVBrushContext::scaleShell() {
  if (shell.length() == 0) return;
  const MPoint centre = shellCentre();
  const short dx = static_cast<short>(pressX - cursorX);
  const float distance = static_cast<float>(std::abs(dx)) / 200.0f;
  float factor = dx < 0 ? 1.0f + distance : 1.0f - distance;
  if (factor < 0.0f) factor = 0.0f;
  const unsigned int count = workingPoints.length();
  for (unsigned int i = 0; i < shell.length(); ++i) {
    if (!inRange(shell[i], count)) continue;
    const auto id = static_cast<unsigned int>(shell[i]);
    workingPoints[id] = centre + (strokeStartPoints[id] - centre) * factor;
  }
}

bool moveRotateScaleUVBrushContext::turnAngle(const MPoint& centre, double& angle) {
  angle = 0.0;
  MVector a, b;
  if (!onPlaneOfCentre(view, pressX, pressY, centre, a) || !onPlaneOfCentre(view, cursorX, cursorY, centre, b))
    return false;
  // With the press or the cursor on the centre there is no direction to turn from or to.
  const double tiny = 1e-9 * (1.0 + MVector(centre).length());
  if (a.length() <= tiny || b.length() <= tiny) return false;
  angle = a.angle(b);
  if ((a ^ b).y < 0.0) angle = -angle;
  return std::isfinite(angle);
}

void moveRotateScaleUVBrushContext::turnShell(const MPoint& centre, double angle) {
  const unsigned int count = workingPoints.length();
  for (unsigned int i = 0; i < shell.length(); ++i) {
    if (!inRange(shell[i], count)) continue;
    const auto id = static_cast<unsigned int>(shell[i]);
    workingPoints[id] = centre + (strokeStartPoints[id] - centre).rotateBy(MVector::kYaxis, angle);
  }
}

void moveRotateScaleUVBrushContext::rotateShell() {
  if (shell.length() == 0) return;
  const MPoint centre = shellCentre();
  double angle = 0.0;
  turnAngle(centre, angle);
  turnShell(centre, angle);
}

void moveRotateScaleUVBrushContext::rotateShellStepped() {
  if (shell.length() == 0) return;
  const MPoint centre = shellCentre();
  double angle = 0.0;
  turnAngle(centre, angle);
  double degrees = angle * kDegrees;
  // Nearly half a turn snaps to it; the steps below are whole steps towards zero.
  if (degrees > 175.0) degrees = 180.0;
  const double stepped = std::trunc(degrees / 15.0) * 15.0 * kRadians;
  turnShell(centre, stepped);
}
