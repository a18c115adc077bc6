/*
 * Implements the colour type, storing RGBA. HSV, CMY and CMYK are converted only in get and set:
 * HSV by the usual sector formulas and CMY as one minus each channel. CMYK can be set, where it is
 * read as CMY, but cannot be read back.
 */
#include <maya/MColor.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

void hsvToRgb(float hue, float saturation, float value, float& r, float& g, float& b) {
  // The double fmod folds any hue into [0, 360) before dividing into six sectors. For example, -30
  // becomes 330, so h is 5.5 and the sector is 5.
  const float h = std::fmod(std::fmod(hue, 360.0F) + 360.0F, 360.0F) / 60.0F;
  // The modulo keeps the sector in 0 to 5 if rounding makes h reach 6.
  const int sector = static_cast<int>(h) % 6;
  const float f = h - std::floor(h);
  // p, q and t are the low, falling and rising channel values inside a sector; f is how far the
  // hue lies into that sector.
  const float p = value * (1.0F - saturation);
  const float q = value * (1.0F - saturation * f);
  const float t = value * (1.0F - saturation * (1.0F - f));
  switch (sector) {
    case 0: r = value; g = t; b = p; break;
    case 1: r = q; g = value; b = p; break;
    case 2: r = p; g = value; b = t; break;
    case 3: r = p; g = q; b = value; break;
    case 4: r = t; g = p; b = value; break;
    default: r = value; g = p; b = q; break;
  }
}

void rgbToHsv(float r, float g, float b, float& hue, float& saturation, float& value) {
  const float largest = std::max({r, g, b});
  const float smallest = std::min({r, g, b});
  const float range = largest - smallest;
  value = largest;
  saturation = largest > 0.0F ? range / largest : 0.0F;
  // Gray, including black, has no defined hue, so 0 is returned.
  if (range <= 0.0F) {
    hue = 0.0F;
    return;
  }
  if (largest == r) {
    // fmod keeps red-dominant hues in range. For r=1, g=0, b=0.5 the range is 1, giving -0.5 and
    // so -30, which the check below turns into 330.
    hue = 60.0F * std::fmod((g - b) / range, 6.0F);
  } else if (largest == g) {
    hue = 60.0F * ((b - r) / range + 2.0F);
  } else {
    hue = 60.0F * ((r - g) / range + 4.0F);
  }
  if (hue < 0.0F) hue += 360.0F;
}

}  // namespace

MColor::MColor(MColorType type, float c1, float c2, float c3, float alpha) { set(type, c1, c2, c3, alpha); }

MStatus MColor::get(float dest[4]) const {
  if (dest == nullptr) return MS::kInvalidParameter;
  dest[0] = r;
  dest[1] = g;
  dest[2] = b;
  dest[3] = a;
  return MS::kSuccess;
}

// Returns false for kCMYK and leaves c1, c2 and c3 unchanged.
bool MColor::get(MColorType type, float& c1, float& c2, float& c3) const {
  switch (type) {
    case kRGB:
      c1 = r;
      c2 = g;
      c3 = b;
      return true;
    case kHSV:
      rgbToHsv(r, g, b, c1, c2, c3);
      return true;
    case kCMY:
      c1 = 1.0F - r;
      c2 = 1.0F - g;
      c3 = 1.0F - b;
      return true;
    case kCMYK:
      break;  // four channels do not fit three outputs
  }
  return false;
}

bool MColor::set(MColorType type, float c1, float c2, float c3, float alpha) {
  // Alpha is stored before the switch, so it is set even when the type is not recognised and false
  // is returned.
  a = alpha;
  switch (type) {
    case kRGB:
      r = c1;
      g = c2;
      b = c3;
      return true;
    case kHSV:
      hsvToRgb(c1, c2, c3, r, g, b);
      return true;
    case kCMY:
      r = 1.0F - c1;
      g = 1.0F - c2;
      b = 1.0F - c3;
      return true;
    case kCMYK:
      // Three channels and no black: read as CMY.
      r = 1.0F - c1;
      g = 1.0F - c2;
      b = 1.0F - c3;
      return true;
  }
  return false;
}

// Each compound operator assigns the result of its binary operator, so the two forms cannot give
// different answers.
MColor& MColor::operator+=(const MColor& c) { return *this = *this + c; }
MColor& MColor::operator-=(const MColor& c) { return *this = *this - c; }
MColor& MColor::operator*=(const MColor& c) { return *this = *this * c; }
MColor& MColor::operator*=(float s) { return *this = *this * s; }
MColor& MColor::operator/=(float s) { return *this = *this / s; }

// Alpha is compared too, and a difference exactly equal to the tolerance still counts as
// equivalent.
bool MColor::isEquivalent(const MColor& c, float tolerance) const {
  return std::fabs(r - c.r) <= tolerance && std::fabs(g - c.g) <= tolerance && std::fabs(b - c.b) <= tolerance &&
         std::fabs(a - c.a) <= tolerance;
}

std::ostream& operator<<(std::ostream& os, const MColor& c) {
  return os << "[" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << "]";
}
