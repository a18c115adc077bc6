/*
 * Stores a colour as four public floats, with component-wise arithmetic applied to all four
 * channels, alpha included. Conversions to and from HSV, CMY and CMYK go through the MColorType
 * constructor and the typed get/set.
 */
#pragma once
// MColor: a colour as float r, g, b and alpha (default 1).

#include <iosfwd>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MColor {
 public:
  enum MColorType { kRGB, kHSV, kCMY, kCMYK };

  constexpr MColor() = default;  // black, alpha 1
  // b defaults to 0 and a to 1, so MColor(1, 0.5) is (1, 0.5, 0, 1).
  constexpr MColor(float rr, float gg, float bb = 0.0F, float aa = 1.0F) : r(rr), g(gg), b(bb), a(aa) {}
  // Not explicit, so a float array converts implicitly. It reads exactly three entries, and alpha
  // keeps its default of 1.
  MColor(const float rgb[3]) : r(rgb[0]), g(rgb[1]), b(rgb[2]) {}  // NOLINT
  // From another colour model; hue in degrees [0, 360), other channels in [0, 1].
  MColor(MColorType type, float c1, float c2, float c3, float alpha = 1.0F);
  MColor(const MColor& other) = default;
  MColor& operator=(const MColor& other) = default;

  // Indices 0, 1 and 2 select r, g and b, and any other index selects alpha, so c[3] and c[7] both
  // return a.
  float operator[](unsigned int i) const { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  float& operator[](unsigned int i) { return i == 0 ? r : i == 1 ? g : i == 2 ? b : a; }
  MStatus get(float dest[4]) const;
  bool get(MColorType type, float& c1, float& c2, float& c3) const;
  bool set(MColorType type, float c1, float c2, float c3, float alpha = 1.0F);

  // Alpha is combined like the other channels: (1,0,0,1) + (0,1,0,1) gives alpha 2, and c * 0.5F
  // halves alpha as well.
  MColor operator+(const MColor& c) const { return MColor(r + c.r, g + c.g, b + c.b, a + c.a); }
  MColor operator-(const MColor& c) const { return MColor(r - c.r, g - c.g, b - c.b, a - c.a); }
  MColor operator-() const { return MColor(-r, -g, -b, -a); }
  MColor operator*(const MColor& c) const { return MColor(r * c.r, g * c.g, b * c.b, a * c.a); }
  MColor operator*(float s) const { return MColor(r * s, g * s, b * s, a * s); }
  MColor operator/(float s) const { return MColor(r / s, g / s, b / s, a / s); }
  MColor& operator+=(const MColor& c);
  MColor& operator-=(const MColor& c);
  MColor& operator*=(const MColor& c);
  MColor& operator*=(float s);
  MColor& operator/=(float s);
  // Compares the floats exactly; use isEquivalent to allow a tolerance.
  bool operator==(const MColor& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
  bool operator!=(const MColor& c) const { return !(*this == c); }
  bool isEquivalent(const MColor& c, float tolerance = 1.0e-5F) const;

  float r = 0.0F;
  float g = 0.0F;
  float b = 0.0F;
  float a = 1.0F;
};

// Lets the scale factor come first, as in 0.5F * c, by forwarding to the member operator.
inline MColor operator*(float s, const MColor& c) { return c * s; }
std::ostream& operator<<(std::ostream& os, const MColor& c);
