// The options every tool reads: one block of plain values that starts from fixed defaults at each plug-in
// load and is filled from the interface script's controls by "ktSetCommands -mset storeValues". Written and
// read on the host's main thread only, so there are no locks. Most contexts copy what they need at mouse
// press; the per-axis locks, the slide settings and the brush radius are read when a stroke step uses them.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MString.h>

struct toolSettingValues {
  // --- Modelling window ---------------------------------------------------------------------------------
  bool multicomp = true;  // pick vertices, edges and faces without switching component mode
  int intensity = 60;     // percent, grab and push strokes
  int smoothIntensity = 20;
  int smoothPush = 0;
  bool enableSlideSoftSelect = false;
  bool slideOnItself = false;  // slide on the stroked mesh itself rather than on slideSurfacePath
  int normalDirection = 0;     // push along 0 the vertex normal, 1 the camera direction
  bool mirror = true;
  bool lockAxis = false;
  bool lockXAxis = false;
  bool lockYAxis = false;
  bool lockZAxis = false;
  int mirrorAxis = 0;  // 0 x, 1 y, 2 z
  bool ignoreQuadDrawBackface = true;
  bool dragSelectTypeNormal = true;  // edge drags select a loop segment rather than the shortest path
  int mirrorSpace = 0;               // 0 object, 1 world

  // --- UV window ----------------------------------------------------------------------------------------
  int smoothUvIntensity = 25;
  bool pinBorderEdges = false;
  bool fullShellCompressionColors = false;

  // --- No control: written by the tools themselves ------------------------------------------------------
  double brushRadius = 0.5;    // the middle-button radius drags; swapped with uvBrushRadius by the UV brushes
  double uvBrushRadius = 0.5;

  // --- Fixed ----------------------------------------------------------------------------------------------
  float mergeDistance = 0.01f;
  bool mirrorVariant = false;
  bool quadDrawDebug = false;  // the debug flags only guard diagnostic prints
  bool softSelectDebug = false;
  bool strokeDebug = false;
};

extern toolSettingValues toolSettings;

// The one mesh onto which slid vertices are projected; empty when none is loaded. It outlives plug-in
// loads (only the library's unload ends it), so a user of it checks that it is still valid and a mesh.
extern MDagPath slideSurfacePath;

// The folder the plug-in was loaded from, set by initializePlugin.
extern MString pluginLoadPath;

// Every setting back to its load-time default, and pluginLoadPath emptied; slideSurfacePath is kept.
void setToolSettingDefaults();
