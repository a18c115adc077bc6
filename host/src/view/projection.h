#pragma once
// The projection of a view: a camera (its world matrix and lens) seen through a port of W x H pixels. Pure
// arithmetic, so that tests and the drawing share one definition of which pixel a point falls in.
//
// Camera space: x right, y up, looking down -z. The horizontal field of view spans the port's width (the
// vertical one follows from the port's aspect); an orthographic camera's width spans it likewise. Window
// coordinates run from 0 to W and 0 to H, y upwards; pixel (x, y) covers [x, x + 1) x [y, y + 1) and its
// centre is (x + 0.5, y + 0.5).

#include <maya/MMatrix.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

namespace loom::view {

struct Lens {
  bool ortho = false;
  double horizontalFov = 0.0;  // radians, perspective only
  double orthoWidth = 30.0;
  double nearClip = 0.1;
  double farClip = 10000.0;
};

class Projection {
 public:
  Projection() = default;
  Projection(const MMatrix& cameraWorld, const Lens& lens, int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // Half the extent of the view at distance 1 (perspective) or in world units (orthographic).
  double halfWidth() const { return halfWidth_; }
  double halfHeight() const { return halfHeight_; }

  // The window position of a world point; false when it is at or behind the camera's eye plane.
  bool toWindow(const MPoint& world, double& wx, double& wy) const;
  // The pixel a world point falls in; false outside the port or at or behind the camera.
  bool toPixel(const MPoint& world, int& x, int& y) const;
  // The ray through window position (wx, wy), as its points on the near and far clip planes.
  void ray(double wx, double wy, MPoint& nearPoint, MPoint& farPoint) const;
  // The ray through the centre of pixel (x, y).
  void pixelRay(int x, int y, MPoint& nearPoint, MPoint& farPoint) const {
    ray(x + 0.5, y + 0.5, nearPoint, farPoint);
  }

  // OpenGL's matrices in row-vector form (their 16 numbers in GL's order).
  const MMatrix& viewMatrix() const { return view_; }
  MMatrix projectionMatrix() const;

 private:
  MMatrix world_;
  MMatrix view_;  // world -> camera
  Lens lens_;
  int width_ = 1;
  int height_ = 1;
  double halfWidth_ = 1.0;
  double halfHeight_ = 1.0;
};

}  // namespace loom::view
