#pragma once
// MFnCamera: the function set of a camera shape (a `camera` node under a transform). The camera looks down
// its transform's -Z axis with +Y up. Its horizontal field of view comes from the film aperture (inches)
// and the focal length (millimetres): hFov = 2 atan(25.4 * horizontalFilmAperture / (2 * focalLength)); its
// aspect ratio is horizontalFilmAperture / verticalFilmAperture. Attached to a transform, the set works on
// the camera shape below it.

#include <maya/MFnDagNode.h>
#include <maya/MPoint.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

class MFloatMatrix;

class MFnCamera : public MFnDagNode {
 public:
  MFnCamera() = default;
  explicit MFnCamera(const MObject& object, MStatus* status = nullptr);
  explicit MFnCamera(const MDagPath& path, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kCamera; }
  MStatus setObject(const MObject& object) override;
  MStatus setObject(const MDagPath& path);

  // A new camera shape under a new transform (which is returned) or under `parent`.
  MObject create(MObject& parent = MObject::kNullObj, MStatus* status = nullptr);

  // Places the camera: eye point, view direction, up (made perpendicular to the view direction), the
  // horizontal field of view (radians) and the film aspect ratio.
  MStatus set(const MPoint& wsEyeLocation, const MVector& wsViewDirection, const MVector& wsUpDirection,
              double horizFieldOfView, double aspectRatio);

  MPoint eyePoint(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
  MVector viewDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
  MVector upDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
  MVector rightDirection(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
  MPoint centerOfInterestPoint(MSpace::Space space = MSpace::kObject, MStatus* status = nullptr) const;
  MStatus setCenterOfInterestPoint(const MPoint& centerOfInterest, MSpace::Space space = MSpace::kObject);
  double centerOfInterest(MStatus* status = nullptr) const;
  MStatus setCenterOfInterest(double dist);

  bool isOrtho(MStatus* status = nullptr) const;
  MStatus setIsOrtho(bool orthoState, double useDist = 0.0);
  double orthoWidth(MStatus* status = nullptr) const;
  MStatus setOrthoWidth(double orthoWidth);

  double horizontalFieldOfView(MStatus* status = nullptr) const;
  MStatus setHorizontalFieldOfView(double fov);
  double verticalFieldOfView(MStatus* status = nullptr) const;
  MStatus setVerticalFieldOfView(double fov);
  double aspectRatio(MStatus* status = nullptr) const;
  MStatus setAspectRatio(double aspectRatio);
  double focalLength(MStatus* status = nullptr) const;
  MStatus setFocalLength(double focalLength);
  double horizontalFilmAperture(MStatus* status = nullptr) const;
  MStatus setHorizontalFilmAperture(double hFilmAperture);
  double verticalFilmAperture(MStatus* status = nullptr) const;
  MStatus setVerticalFilmAperture(double vFilmAperture);

  double nearClippingPlane(MStatus* status = nullptr) const;
  MStatus setNearClippingPlane(double dNear);
  double farClippingPlane(MStatus* status = nullptr) const;
  MStatus setFarClippingPlane(double dFar);

  // The OpenGL projection of the camera's own film (its aspect ratio), in row-vector form.
  MFloatMatrix projectionMatrix(MStatus* status = nullptr) const;

  static const char* className() { return "MFnCamera"; }

 private:
  double number(const char* attribute, MStatus* status) const;
  MStatus setNumber(const char* attribute, double value);
};
