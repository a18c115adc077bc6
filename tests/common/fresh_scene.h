#pragma once
// The command suites' scene, once a suite's commands are registered: a fresh host state and a new scene
// (with its default nodes) in centimetres, the message log empty and not printed; and its release after
// the case.

#include <maya/MDistance.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/scene.h"
#include "scenecmds/scene_commands.h"

inline void freshScene() {
  loom::resetHostState();
  MDistance::setUIUnit(MDistance::kCentimeters);
  loom::scenecmds::newScene();
  loom::setMessagesPrinted(false);
  loom::clearMessages();
}

// Undo records hold nodes: they go now, while the node types they point to still exist (the process's
// static state is torn down in no order that would guarantee it).
inline void releaseScene() {
  MDistance::setUIUnit(MDistance::kCentimeters);
  loom::resetHostState();
  loom::dg::resetScene();
}
