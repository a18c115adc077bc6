// The host's main window, as plug-ins ask for it (a tablet layer hooks its messages). A headless host
// has no real window: the platform layer makes one that receives posted messages like any other.

#include <maya/M3dView.h>

#include <windows.h>

#include "core/app_state.h"
#include "loom/platform/desktop.h"

MNativeWindowHdl M3dView::applicationShell(MStatus* status) {
  // There is no main window in batch mode, as in the host.
  if (loom::applicationState() == loom::ApplicationState::Batch) {
    if (status) *status = MS::kFailure;
    return nullptr;
  }
  static HWND shell = nullptr;
  // Made again when a test's fresh desktop took the old one away.
  if (!shell || !IsWindow(shell)) shell = loom::platform::createWindow();
  if (status) *status = shell ? MS::kSuccess : MS::kFailure;
  return shell;
}
