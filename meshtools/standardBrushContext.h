// The sculpt brush: a left drag raises the surface under the cursor along the mean normal of the vertices
// within the brush radius, a Ctrl drag lowers it, in samples spaced every 20 pixels of mouse travel, each
// vertex held within maxDisplacement of where it was at the stroke's press. Shift smooths (following pen
// pressure) and Shift + Ctrl pushes along each vertex's normal, as the base brush does.
#pragma once

#include <maya/MFloatVector.h>
#include <maya/MIntArray.h>
#include <maya/MDoubleArray.h>

#include "meshtools/baseBrushContext.h"

class standardBrushContext : public baseBrushContext {
 public:
  void onActivate() override;
  void prepareStroke() override;
  void drag() override { sculptStroke(false); }
  void dragCtrl() override { sculptStroke(true); }

  // One drag event: its samples along the mouse's way since the last step, then one write.
  void sculptStroke(bool inward);
  // One sample: the soft selection (and its mirror) moved along its mean normal, within the limit.
  void sculptStep(bool inward);

  // The farthest a vertex may move from its stroke-start position in this stroke.
  float maxDisplacement = 0.0f;

 private:
  void sculptSide(const MIntArray& ids, const MDoubleArray& weights, bool inward, bool planeLock);
};
