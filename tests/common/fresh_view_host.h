#pragma once
// A fresh host with its views, for the suites that draw and pick: host state and scene, views with their
// default cameras and no draw override finder, no callbacks, a fresh desktop, the host clock at its start,
// no GL calls recorded, and an empty message log (printed when LOOM_PRINT is set).

#include <cstdlib>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "view/gl_recorder.h"
#include "view/idle.h"
#include "view/renderer.h"
#include "view/views.h"

inline void freshViewHost() {
  loom::resetHostState();
  loom::view::resetViews();
  loom::view::setDrawOverrideFinder(nullptr);
  loom::dg::resetScene();
  loom::dg::removeAllCallbacks();
  loom::platform::resetDesktop();
  loom::view::resetHostClock();
  loom::view::clearGlCalls();
  loom::setMessagesPrinted(std::getenv("LOOM_PRINT") != nullptr);
  loom::clearMessages();
}
