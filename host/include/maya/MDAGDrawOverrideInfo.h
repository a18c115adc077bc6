#pragma once
// MDAGDrawOverrideInfo: the drawing overrides in effect on a DAG path (display layers and the node's own
// drawing-override attributes). The headless host has no overrides: every path answers the defaults.

class MDAGDrawOverrideInfo {
 public:
  enum DisplayType { kDisplayTypeNormal = 0, kDisplayTypeReference = 1, kDisplayTypeTemplate = 2 };
  enum LODType { kLODFull = 0, kLODBoundingBox = 1 };

  bool fOverrideEnabled = false;
  DisplayType fDisplayType = kDisplayTypeNormal;
  LODType fLOD = kLODFull;
  bool fEnableShading = true;
  bool fEnableTexturing = true;
  bool fEnableVisible = true;
  bool fPlaybackVisible = true;
};
