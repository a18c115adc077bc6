// The sculpt brush's own steps: the stroke preparation that sets the limit, and the sculpt samples.
#include "meshtools/standardBrushContext.h"

#include <cmath>

#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "core/toolSettings.h"

void standardBrushContext::onActivate() { setImage("sculptBrushToolContext.bmp", MPxContext::kImage1); }

void standardBrushContext::prepareStroke() {
  baseBrushContext::prepareStroke();
  // intensity percent of the mesh's vertical extent (counting y = 0) at the neighbour lists' building.
  maxDisplacement = static_cast<float>(intensity * heightMeasure);
}

void standardBrushContext::sculptStroke(bool inward) {
  if (hasHit) {
    resetStrength();
    const int n = subStepCount();
    // The samples spread along the mouse's way since the last step; the last one is the cursor itself.
    const short dx = static_cast<short>(cursorX - lastSampleX);
    const short dy = static_cast<short>(cursorY - lastSampleY);
    for (int i = 1; i <= n; ++i) {
      short x = cursorX;
      short y = cursorY;
      if (i != n) {
        const double t = static_cast<double>(i) / n;
        x = static_cast<short>(lastSampleX + static_cast<int>(dx * t));
        y = static_cast<short>(lastSampleY + static_cast<int>(dy * t));
      }
      // A sample that finds no face of the stroke's mesh is skipped.
      if (!pickUnderCursor(2, x, y)) continue;
      gatherBrushVertices();
      sculptStep(inward);
      modified = true;
      prevHit = hit;
    }
    writeWorkingPoints();
    freeHitAccelerator();
    view.refresh(false, false);
  }
  lastSampleX = cursorX;
  lastSampleY = cursorY;
}

void standardBrushContext::sculptStep(bool inward) {
  sculptSide(softVertices, softWeights, inward, lockAxis);
  // The mirror side follows its own mean normal.
  if (mirror && mirrorSoftVertices.length() != 0) sculptSide(mirrorSoftVertices, mirrorSoftWeights, inward, false);
  slideVertices(hit.meshPath);
}

void standardBrushContext::sculptSide(const MIntArray& ids, const MDoubleArray& weights, bool inward,
                                      bool planeLock) {
  const unsigned int count = workingPoints.length();
  MVector sum;
  unsigned int summed = 0;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    const int v = ids[i];
    if (v < 0 || static_cast<unsigned int>(v) >= normals.length()) continue;
    sum += MVector(normals[static_cast<unsigned int>(v)]);
    ++summed;
  }
  if (summed == 0) return;
  const MVector mean = sum / summed;
  // Normals that cancel out (both sides of a thin sheet within the radius) give no direction to move in,
  // and a degenerate face's normal none to trust: the side stays where it is rather than take a NaN.
  const double length = mean.length();
  if (!(length > 0.0) || !std::isfinite(length)) return;
  const MVector normal = mean / length;

  const float step = maxDisplacement / static_cast<float>(displacementDivisor);
  for (unsigned int i = 0; i < ids.length() && i < weights.length(); ++i) {
    const int v = ids[i];
    if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
    const MPoint start = strokeStartPoints[static_cast<unsigned int>(v)];
    const MPoint begin = workingPoints[static_cast<unsigned int>(v)];
    const MVector offset = normal * static_cast<float>(weights[i]) * strength * step;
    MPoint out = inward ? begin - offset : begin + offset;
    // A vertex at its limit stays there; one that would pass it stops on the sphere of the limit around
    // its stroke-start position.
    const double limit = maxDisplacement;
    if ((begin - start).length() >= limit) continue;
    if ((out - start).length() >= limit) out = start + (out - start).normal() * limit;
    if (planeLock) snapToMirrorPlane(begin, out);
    if (isPinned(v)) continue;
    workingPoints[static_cast<unsigned int>(v)] = out;
    printMove(v, offset, begin, out);
  }
}
