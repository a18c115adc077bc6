// The move/rotate/scale UV brush: takes the UV shell under a left press on a UV proxy object (one of the UV
// link registry) and moves it (plain drag), scales it about its centroid (Shift: 1 + |dx| / 200 to the
// right, 1 - |dx| / 200 to the left, collapsing at 200 pixels), rotates it freely (Ctrl) or in 15-degree
// steps (Shift + Ctrl). Every step places the shell anew from its stroke-start points. It draws no hover
// ring and shares the tweak brush's radius swap, shell move and stroke driver.
//
// Rotation turns the shell about the vertical through its centroid, the normal of the proxy's UV plane (U
// along x, V along z), by the signed angle between where the press and the cursor point on that plane: the
// shell keeps its shape in any view, perspective or tilted.
#pragma once

#include <maya/MEvent.h>
#include <maya/MIntArray.h>
#include <maya/MPoint.h>

#include "meshtools/baseBrushContext.h"

class moveRotateScaleUVBrushContext : public baseBrushContext {
 public:
  void onActivate() override;
  void onDeactivate() override;
  void onPress(MEvent& event) override;
  void afterStroke() override {}
  void prepareStroke() override;
  void dragShift() override { scaleStroke(); }
  void drag() override;
  void dragCtrl() override { rotateStroke(false); }
  void dragShiftCtrl() override { rotateStroke(true); }

  void scaleStroke();
  void rotateStroke(bool stepped);
  void scaleShell();
  void rotateShell();
  void rotateShellStepped();

  // The mean of the shell's stroke-start points.
  MPoint shellCentre() const;
  // The signed angle, in radians about +y, from where the press points on the horizontal plane through
  // the centre to where the cursor points on it; false (no turn) when either lies on the centre or the
  // view looks along that plane.
  bool turnAngle(const MPoint& centre, double& angle);
  // The shell's stroke-start points turned about the vertical through the centre.
  void turnShell(const MPoint& centre, double angle);

  bool ready = false;
  MIntArray shell;
  bool snap = false;
  double savedBrushRadius = 0.0;
};
