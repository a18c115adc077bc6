#pragma once

#include <cmath>

namespace loom::mesh {

// Positions are stored in single precision, as the host stores them; sums that lose precision in float
// (normals, areas, intersections) go through Vec3d.
struct Vec3f {
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Vec3d {
  double x = 0.0, y = 0.0, z = 0.0;

  Vec3d() = default;
  constexpr Vec3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  explicit constexpr Vec3d(const Vec3f& p) : x(p.x), y(p.y), z(p.z) {}
};

inline bool operator==(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const Vec3f& a, const Vec3f& b) { return !(a == b); }

inline Vec3f toFloat(const Vec3d& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

inline Vec3d operator+(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3d operator-(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d operator*(const Vec3d& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3d operator*(double s, const Vec3d& a) { return a * s; }
inline Vec3d& operator+=(Vec3d& a, const Vec3d& b) { return a = a + b; }
inline double dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vec3d& a) { return std::sqrt(dot(a, a)); }

// The unit vector along a, or the zero vector when a has no length (degenerate faces give no direction).
inline Vec3d normalized(const Vec3d& a) {
  const double len = length(a);
  return len > 0.0 ? a * (1.0 / len) : Vec3d{};
}

}  // namespace loom::mesh
