/*
 * Implements the camera function set on a camera shape's attributes and its transform. Lens values
 * are plain attribute reads and writes on the shape through number and setNumber. Field of view
 * and aspect are derived from the focal length and film apertures. Orientation calls read the
 * shape's world matrix, and set writes its parent transform. setObject moves from a transform to
 * the camera shape below it, so the other calls work on the shape.
 */
#include <maya/MFnCamera.h>

#include <cmath>

#include <maya/MFloatMatrix.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnTransform.h>
#include <maya/MPlug.h>
#include <maya/MTransformationMatrix.h>

#include "dg/status_report.h"
#include "view/projection.h"

namespace {

// Film apertures are in inches, focal lengths in millimetres.
constexpr double kMmPerInch = 25.4;

using loom::dg::report;

// A path ending at the camera shape: the path given, or the camera shape directly below it.
MDagPath cameraShapePath(const MDagPath& path) {
  // A camera shape or an invalid path is kept as it is; otherwise the first camera among the
  // shapes directly below wins, and with none the path comes back as given.
  if (!path.isValid() || path.node().hasFn(MFn::kCamera)) return path;
  unsigned int shapes = 0;
  path.numberOfShapesDirectlyBelow(shapes);
  for (unsigned int i = 0; i < shapes; ++i) {
    MDagPath candidate = path;
    if (candidate.extendToShapeDirectlyBelow(i) && candidate.node().hasFn(MFn::kCamera)) return candidate;
  }
  return path;
}

}  // namespace

MFnCamera::MFnCamera(const MObject& object, MStatus* status) {
  const MStatus s = setObject(object);
  if (status) *status = s;
}

MFnCamera::MFnCamera(const MDagPath& path, MStatus* status) {
  const MStatus s = setObject(path);
  if (status) *status = s;
}

MStatus MFnCamera::setObject(const MObject& object) {
  MDagPath path;
  // A node that has a DAG path is bound by that path, so the direction calls, which need path_,
  // work; otherwise it falls back to the plain object.
  if (!object.isNull() && MDagPath::getAPathTo(object, path)) return setObject(path);
  return MFnDagNode::setObject(object);
}

MStatus MFnCamera::setObject(const MDagPath& path) { return MFnDagNode::setObject(cameraShapePath(path)); }

MObject MFnCamera::create(MObject& parent, MStatus* status) {
  return MFnDagNode::create("camera", parent, status);
}

double MFnCamera::number(const char* attribute, MStatus* status) const {
  MStatus s;
  // A read returns 0.0 with failure when the node has no such attribute.
  MPlug plug = MFnDependencyNode(object_).findPlug(attribute, &s);
  if (!s) return report(status, MS::kFailure, 0.0);
  return report(status, MS::kSuccess, plug.asDouble());
}

MStatus MFnCamera::setNumber(const char* attribute, double value) {
  MStatus s;
  MPlug plug = MFnDependencyNode(object_).findPlug(attribute, &s);
  if (!s) return MS::kFailure;
  return plug.setValue(value);
}

MStatus MFnCamera::set(const MPoint& eye, const MVector& viewDirection, const MVector& up, double hFov,
                       double aspect) {
  if (!path_.isValid()) return MS::kFailure;
  // The camera looks down its local -Z, so z is the reversed view direction. x = up × z gives the
  // right axis, and y = z × x rebuilds an up at right angles to both.
  const MVector z = -viewDirection.normal();
  MVector x = (up ^ z).normal();
  // A zero view direction is rejected, and so is an up parallel to it, which makes x zero. A field
  // of view outside (0, π) or a nonpositive aspect is also rejected; the !(a > b) form rejects NaN
  // too.
  if (z.length() == 0.0 || x.length() == 0.0 || !(hFov > 0.0 && hFov < M_PI) || !(aspect > 0.0))
    return MS::kInvalidParameter;
  const MVector y = z ^ x;
  MMatrix world;
  // The axes become the matrix rows and eye becomes the translation row, the row-vector layout
  // MMatrix uses.
  const MVector rows[3] = {x, y, z};
  for (unsigned r = 0; r < 3; ++r) {
    world[r][0] = rows[r].x;
    world[r][1] = rows[r].y;
    world[r][2] = rows[r].z;
    world[r][3] = 0.0;
  }
  world[3][0] = eye.x;
  world[3][1] = eye.y;
  world[3][2] = eye.z;
  world[3][3] = 1.0;
  MDagPath transform = path_;
  transform.pop();
  // The transform's local matrix is the wanted world matrix times the inverse of everything above
  // the transform, so a parented camera still lands at eye.
  const MMatrix local = world * transform.exclusiveMatrixInverse();
  MStatus s = MFnTransform(transform).set(MTransformationMatrix(local));
  if (!s) return s;
  s = setHorizontalFieldOfView(hFov);
  // The lens is set only after the transform succeeds; a failure in the field of view stops before
  // the aspect is set.
  return s ? setAspectRatio(aspect) : s;
}

MPoint MFnCamera::eyePoint(MSpace::Space space, MStatus* status) const {
  if (!path_.isValid()) return report(status, MS::kFailure, MPoint());
  // The eye is the shape's origin: in world space, the origin through the inclusive matrix; in any
  // other space, the origin itself.
  return report(status, MS::kSuccess, space == MSpace::kWorld ? MPoint() * path_.inclusiveMatrix() : MPoint());
}

MVector MFnCamera::viewDirection(MSpace::Space space, MStatus* status) const {
  if (!path_.isValid()) return report(status, MS::kFailure, MVector());
  const MVector local(0.0, 0.0, -1.0);
  // Local axes are view -Z, up +Y and right +X; world axes go through the inclusive matrix and are
  // renormalized so scale drops out.
  return report(status, MS::kSuccess, space == MSpace::kWorld ? (local * path_.inclusiveMatrix()).normal() : local);
}

MVector MFnCamera::upDirection(MSpace::Space space, MStatus* status) const {
  if (!path_.isValid()) return report(status, MS::kFailure, MVector());
  const MVector local(0.0, 1.0, 0.0);
  return report(status, MS::kSuccess, space == MSpace::kWorld ? (local * path_.inclusiveMatrix()).normal() : local);
}

MVector MFnCamera::rightDirection(MSpace::Space space, MStatus* status) const {
  if (!path_.isValid()) return report(status, MS::kFailure, MVector());
  const MVector local(1.0, 0.0, 0.0);
  return report(status, MS::kSuccess, space == MSpace::kWorld ? (local * path_.inclusiveMatrix()).normal() : local);
}

double MFnCamera::centerOfInterest(MStatus* status) const { return number("centerOfInterest", status); }
MStatus MFnCamera::setCenterOfInterest(double dist) {
  return dist > 0.0 ? setNumber("centerOfInterest", dist) : MStatus(MS::kInvalidParameter);
}

MPoint MFnCamera::centerOfInterestPoint(MSpace::Space space, MStatus* status) const {
  MStatus s;
  const double coi = centerOfInterest(&s);
  if (!s) return report(status, s, MPoint());
  // The point lies centerOfInterest units along the view direction from the eye, both taken in the
  // same space.
  return report(status, MS::kSuccess, eyePoint(space) + viewDirection(space) * coi);
}

// The camera turns to look at the point, keeping its eye and keeping its up as near as it can.
MStatus MFnCamera::setCenterOfInterestPoint(const MPoint& point, MSpace::Space space) {
  if (!path_.isValid()) return MS::kFailure;
  // A point not given in world space is taken as lying in the camera's object space and moved to
  // world space.
  const MPoint target = space == MSpace::kWorld ? point : point * path_.inclusiveMatrix();
  const MPoint eye = eyePoint(MSpace::kWorld);
  const MVector direction = target - eye;
  if (direction.length() == 0.0) return MS::kInvalidParameter;
  MVector up = upDirection(MSpace::kWorld);
  // When the current up is nearly parallel to the new direction, right × direction is used as up,
  // so the cross product in set stays nonzero.
  if ((up ^ direction.normal()).length() < 1e-9) up = rightDirection(MSpace::kWorld) ^ direction.normal();
  const MStatus s = set(eye, direction, up, horizontalFieldOfView(), aspectRatio());
  // The centre of interest becomes the distance to the point, so centerOfInterestPoint gives the
  // same point back.
  return s ? setCenterOfInterest(direction.length()) : s;
}

bool MFnCamera::isOrtho(MStatus* status) const { return number("orthographic", status) != 0.0; }
MStatus MFnCamera::setIsOrtho(bool orthoState, double useDist) {
  // A horizontal field of view of π/2 at useDist 10 gives an ortho width of 2·10·tan(π/4) = 20.
  MStatus s = setNumber("orthographic", orthoState ? 1.0 : 0.0);
  // Switching to orthographic at a distance keeps what that distance showed across the width.
  if (s && orthoState && useDist > 0.0) s = setOrthoWidth(2.0 * useDist * std::tan(horizontalFieldOfView() / 2.0));
  return s;
}
double MFnCamera::orthoWidth(MStatus* status) const { return number("orthographicWidth", status); }
MStatus MFnCamera::setOrthoWidth(double width) {
  return width > 0.0 ? setNumber("orthographicWidth", width) : MStatus(MS::kInvalidParameter);
}

double MFnCamera::horizontalFieldOfView(MStatus* status) const {
  MStatus s;
  const double hfa = horizontalFilmAperture(&s);
  const double fl = focalLength(&s);
  if (!s) return report(status, s, 0.0);
  // Apertures are in inches and focal length in millimetres, so the half-aperture is scaled by
  // 25.4: hfa 1.417 and fl 35 give 2·atan(35.99/70) ≈ 0.949 rad, about 54°.
  return report(status, MS::kSuccess, 2.0 * std::atan(kMmPerInch * hfa / (2.0 * fl)));
}
MStatus MFnCamera::setHorizontalFieldOfView(double fov) {
  if (!(fov > 0.0 && fov < M_PI)) return MS::kInvalidParameter;
  MStatus s;
  const double hfa = horizontalFilmAperture(&s);
  // The inverse: focal length = 25.4·hfa / (2·tan(fov/2)); fov π/2 with hfa 1 gives 12.7 mm. Only
  // the focal length changes, and the aperture stays.
  return s ? setFocalLength(kMmPerInch * hfa / (2.0 * std::tan(fov / 2.0))) : s;
}
double MFnCamera::verticalFieldOfView(MStatus* status) const {
  MStatus s;
  const double vfa = verticalFilmAperture(&s);
  const double fl = focalLength(&s);
  if (!s) return report(status, s, 0.0);
  return report(status, MS::kSuccess, 2.0 * std::atan(kMmPerInch * vfa / (2.0 * fl)));
}
MStatus MFnCamera::setVerticalFieldOfView(double fov) {
  if (!(fov > 0.0 && fov < M_PI)) return MS::kInvalidParameter;
  MStatus s;
  const double vfa = verticalFilmAperture(&s);
  // Works like the horizontal case on the vertical aperture; because both fields of view share the
  // focal length, the horizontal one changes too.
  return s ? setFocalLength(kMmPerInch * vfa / (2.0 * std::tan(fov / 2.0))) : s;
}
double MFnCamera::aspectRatio(MStatus* status) const {
  MStatus s;
  const double hfa = horizontalFilmAperture(&s);
  const double vfa = verticalFilmAperture(&s);
  if (!s) return report(status, s, 0.0);
  // Film width over height: 1.5 by 1.0 inches gives 1.5.
  return report(status, MS::kSuccess, hfa / vfa);
}
// The horizontal aperture stays; the vertical one follows.
MStatus MFnCamera::setAspectRatio(double aspect) {
  if (!(aspect > 0.0)) return MS::kInvalidParameter;
  MStatus s;
  const double hfa = horizontalFilmAperture(&s);
  // hfa 1.5 with aspect 1.5 sets vfa to 1.0.
  return s ? setVerticalFilmAperture(hfa / aspect) : s;
}

double MFnCamera::focalLength(MStatus* status) const { return number("focalLength", status); }
MStatus MFnCamera::setFocalLength(double value) {
  return value > 0.0 ? setNumber("focalLength", value) : MStatus(MS::kInvalidParameter);
}
double MFnCamera::horizontalFilmAperture(MStatus* status) const { return number("horizontalFilmAperture", status); }
MStatus MFnCamera::setHorizontalFilmAperture(double value) {
  return value > 0.0 ? setNumber("horizontalFilmAperture", value) : MStatus(MS::kInvalidParameter);
}
double MFnCamera::verticalFilmAperture(MStatus* status) const { return number("verticalFilmAperture", status); }
MStatus MFnCamera::setVerticalFilmAperture(double value) {
  return value > 0.0 ? setNumber("verticalFilmAperture", value) : MStatus(MS::kInvalidParameter);
}

double MFnCamera::nearClippingPlane(MStatus* status) const { return number("nearClipPlane", status); }
MStatus MFnCamera::setNearClippingPlane(double value) {
  return value > 0.0 ? setNumber("nearClipPlane", value) : MStatus(MS::kInvalidParameter);
}
double MFnCamera::farClippingPlane(MStatus* status) const { return number("farClipPlane", status); }
MStatus MFnCamera::setFarClippingPlane(double value) {
  // The far plane must lie beyond the current near plane; a later near-plane change is checked
  // only for being positive.
  return value > nearClippingPlane() ? setNumber("farClipPlane", value) : MStatus(MS::kInvalidParameter);
}

MFloatMatrix MFnCamera::projectionMatrix(MStatus* status) const {
  if (!path_.isValid()) return report(status, MS::kFailure, MFloatMatrix());
  loom::view::Lens lens;
  // The lens comes from the shape's own attributes, and the view matrix is the identity, so only
  // the projection part matters.
  lens.ortho = isOrtho();
  lens.horizontalFov = horizontalFieldOfView();
  lens.orthoWidth = orthoWidth();
  lens.nearClip = nearClippingPlane();
  lens.farClip = farClippingPlane();
  // A port of the film's shape.
  const int width = 10000;
  // Height follows the aspect: 1.5 gives lround(10000/1.5) = 6667, and the large width keeps the
  // rounding error small.
  const int height = static_cast<int>(std::lround(width / aspectRatio()));
  const MMatrix p = loom::view::Projection(MMatrix(), lens, width, height).projectionMatrix();
  // The double matrix is narrowed to float for the return type.
  return report(status, MS::kSuccess, MFloatMatrix(p.matrix));
}
