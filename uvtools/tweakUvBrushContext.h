// The tweak UV brush: strokes a UV proxy object (one of the UV link registry) so that its live link carries
// every move into the source mesh's UVs. A plain drag grabs proxy vertices softly, Shift relaxes the UVs
// under the brush (the host's unfold on the UV scratch copy, the proxy eased towards its result), Ctrl
// moves the whole UV shell under the press and Shift + Ctrl unfolds that shell. After a stroke the proxy's
// faces are coloured by UV stretch. While active it works with a radius of its own (uvBrushRadius).
//
// A UV shell is a vertex island of the proxy: proxy vertex j is UV j of the source and of the scratch copy.
// The shell operations here are also the move/rotate/scale brush's: both brushes share moveShell and the
// stroke driver, given the brush and its shell.
#pragma once

#include <functional>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MEvent.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>

#include "meshtools/baseBrushContext.h"

class tweakUvBrushContext : public baseBrushContext {
 public:
  void onActivate() override;
  void onDeactivate() override;
  void onPress(MEvent& event) override;
  void afterStroke() override;
  void prepareStroke() override;
  void dragShift() override;
  void drag() override;
  void dragCtrl() override { moveShellStroke(*this, ready, shell); }
  void dragShiftCtrl() override { unfoldShellStroke(); }

  // The proxy's working points as UVs on the scratch copy (its UV ids re-assigned from the proxy's faces
  // when the counts differ).
  void syncScratchUVs();
  // One relax step on the gathered vertices: unfold their UVs on the scratch copy (pins, and with
  // pinBorderEdges the shell borders, held) and ease the proxy towards the result.
  void relaxStep();
  // One unfold of the whole shell taken at the press: its border UVs, then its interior UVs.
  void unfoldShell();

  void relaxStroke();
  void unfoldShellStroke();

  // --- Shared with the move/rotate/scale brush ------------------------------------------------------------
  // The radius swap: the UV brushes' own radius in toolSettings.brushRadius while one of them is active.
  static void swapInUvRadius(baseBrushContext& brush, double& savedBrushRadius);
  static void swapOutUvRadius(double savedBrushRadius);
  // Settings of the mesh tools that have no meaning on a UV proxy: the per-axis locks, sliding.
  static void leaveMeshSettings(baseBrushContext& brush);
  // The shell's stroke-start points moved by the cursor's movement since the press, at the hit's depth.
  static void moveShell(baseBrushContext& brush, const MIntArray& shell);
  static void moveShellStroke(baseBrushContext& brush, bool ready, const MIntArray& shell);
  // One drag step of a UV brush: the step (after a re-pick and gather when `repick`), then the proxy's
  // points written and every view refreshed. A brush that is not ready moves nothing and records nothing.
  static void runStroke(baseBrushContext& brush, bool ready, bool repick, const std::function<void()>& step);
  // The shell of the vertex the hit lies on (empty when the hit names no vertex).
  static MIntArray shellUnderHit(baseBrushContext& brush);
  // The stroked proxy's scratch copy from its link record: false when it has none or it is gone.
  static bool findScratchCopy(const MDagPath& proxy, MDagPath& scratch);

  // --- Members --------------------------------------------------------------------------------------------
  float k = 1.0f;        // centimetres per scene unit, at each press that hits
  float kPrime = 1.0f;   // scene units per centimetre, at each stroke preparation
  MObject scratchNode;
  MDagPath scratchPath;
  MFloatArray unfoldedU, unfoldedV;
  MFloatArray proxyU, proxyV;
  bool ready = false;
  MSelectionList savedHilite;
  MString scratchUvSet;
  MIntArray shell;
  MSelectionList shellBorderUvs;
  MSelectionList shellInteriorUvs;
  std::vector<unsigned char> borderFlags;
  double savedBrushRadius = 0.0;
  float relaxFactor = 0.25f;

 private:
  // Makes the list (the scratch copy with a UV component of the ids) the active selection and unfolds it.
  void unfoldSelected(const MSelectionList& uvs, const char* command);
  void restoreHilite();
  bool readUnfolded();
};
