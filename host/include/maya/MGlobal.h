#pragma once
// MGlobal: the host's global functions, as static members.
//
// Each concern is defined in its own file under host/src (messages in core/MGlobal_messages.cpp); add new
// declarations to the section of their concern.

#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MGlobal {
 public:
  enum MayaState {
    kBaseUIMode,   // no graphical interface, prompt-driven
    kInteractive,  // the full interface
    kBatch,        // no interface, running a script or file
    kLibraryApp,   // a standalone program linking the host's libraries
  };

  enum ListAdjustment {
    kReplaceList,
    kXORWithList,
    kAddToList,
    kRemoveFromList,
    kAddToHeadOfList,
  };

  // --- Application state -------------------------------------------------------------------------------
  // The headless host runs as kBatch unless the host program sets another state.
  static MayaState mayaState(MStatus* status = NULL);

  // --- Messages (to the script editor's output and the host's message log) -----------------------------
  static void displayInfo(const MString& message);
  static void displayWarning(const MString& message);
  static void displayError(const MString& message);

  MGlobal() = delete;
};
