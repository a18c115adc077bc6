/*
 * Converts between world points and window positions for one camera looking through a port of
 * whole pixels, and builds the GL projection matrix for it. The constructor fixes the half extents
 * from the lens and the port's aspect, and every later call reads them. toPixel builds on
 * toWindow, and ray goes the other way, mapping a window position back to the world through the
 * camera's world matrix.
 */
#include "view/projection.h"

#include <algorithm>
#include <cmath>

namespace loom::view {

Projection::Projection(const MMatrix& cameraWorld, const Lens& lens, int width, int height)
    : world_(cameraWorld), view_(cameraWorld.inverse()), lens_(lens), width_(std::max(width, 1)),
      height_(std::max(height, 1)) {
  // At distance 1 a perspective view spans tan(fov / 2) each side, so a 90 degree lens gives 1.0,
  // while an orthographic width of 30 gives 15 world units.
  halfWidth_ = lens.ortho ? lens.orthoWidth / 2.0 : std::tan(lens.horizontalFov / 2.0);
  // The height follows the port's aspect, so an 800 x 600 port with halfWidth 1.0 gets 0.75.
  halfHeight_ = halfWidth_ * height_ / width_;
}

bool Projection::toWindow(const MPoint& world, double& wx, double& wy) const {
  const MPoint c = MPoint(world.x, world.y, world.z) * view_;
  const double depth = -c.z;
  double nx = c.x / halfWidth_;
  double ny = c.y / halfHeight_;
  if (!lens_.ortho) {
    // Written as a negation so that a NaN depth is rejected too.
    if (!(depth > 0.0)) return false;
    nx /= depth;
    ny /= depth;
  }
  // Normalised -1..1 maps to 0..width, so a point on the axis (nx = 0) lands at width / 2.
  wx = (nx + 1.0) * 0.5 * width_;
  wy = (ny + 1.0) * 0.5 * height_;
  return std::isfinite(wx) && std::isfinite(wy);
}

bool Projection::toPixel(const MPoint& world, int& x, int& y) const {
  double wx = 0.0, wy = 0.0;
  if (!toWindow(world, wx, wy)) return false;
  // The port is half-open, so wx equal to width_ falls outside it; for example, with a width of
  // 800 the last pixel covers [799, 800).
  if (!(wx >= 0.0 && wx < width_ && wy >= 0.0 && wy < height_)) return false;
  x = static_cast<int>(std::floor(wx));
  y = static_cast<int>(std::floor(wy));
  return true;
}

void Projection::ray(double wx, double wy, MPoint& nearPoint, MPoint& farPoint) const {
  const double nx = wx / width_ * 2.0 - 1.0;
  const double ny = wy / height_ * 2.0 - 1.0;
  const double sx = nx * halfWidth_;
  const double sy = ny * halfHeight_;
  const double n = lens_.nearClip;
  const double f = lens_.farClip;
  if (lens_.ortho) {
    nearPoint = MPoint(sx, sy, -n) * world_;
    farPoint = MPoint(sx, sy, -f) * world_;
  } else {
    // In perspective the half extent grows with distance, so the point at depth n lies n times as
    // far off axis as at distance 1.
    nearPoint = MPoint(sx * n, sy * n, -n) * world_;
    farPoint = MPoint(sx * f, sy * f, -f) * world_;
  }
}

MMatrix Projection::projectionMatrix() const {
  // glFrustum / glOrtho, transposed into row-vector form.
  const double n = lens_.nearClip;
  const double f = lens_.farClip;
  MMatrix p;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) p[r][c] = 0.0;
  if (lens_.ortho) {
    p[0][0] = 1.0 / halfWidth_;
    p[1][1] = 1.0 / halfHeight_;
    p[2][2] = -2.0 / (f - n);
    p[3][2] = -(f + n) / (f - n);
    p[3][3] = 1.0;
  } else {
    p[0][0] = 1.0 / halfWidth_;
    p[1][1] = 1.0 / halfHeight_;
    p[2][2] = -(f + n) / (f - n);
    p[2][3] = -1.0;
    p[3][2] = -2.0 * f * n / (f - n);
  }
  return p;
}

}  // namespace loom::view
