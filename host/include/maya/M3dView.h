#pragma once
// M3dView: a 3D view. Only what node drawing needs is here so far (the display enumerations that a
// locator's draw receives) and the main window; the view layer adds the rest of the class.

#include <maya/MStatus.h>

// The native window handle: the platform layer's HWND.
struct HWND__;
typedef HWND__* MNativeWindowHdl;

class M3dView {
 public:
  // The host's main window; fails (null) in batch mode, which has no windows.
  static MNativeWindowHdl applicationShell(MStatus* ReturnStatus = NULL);

  enum DisplayStyle { kBoundingBox, kFlatShaded, kGouraudShaded, kWireFrame, kPoints };
  enum DisplayStatus {
    kActive,
    kLive,
    kDormant,
    kInvisible,
    kHilite,
    kTemplate,
    kActiveTemplate,
    kActiveComponent,
    kLead,
    kIntermediateObject,
    kActiveAffected,
    kNoStatus
  };
};
