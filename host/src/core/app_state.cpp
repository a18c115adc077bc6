/*
 * Keeps the process-wide application state in an atomic, so the reader and the setter need no
 * lock. A compile-time check requires each ApplicationState value to equal its MGlobal
 * counterpart, so the two convert by a plain cast.
 */
#include "core/app_state.h"

#include <atomic>

#include <maya/MGlobal.h>

namespace loom {
namespace {

std::atomic<ApplicationState> theState{ApplicationState::Batch};

static_assert(static_cast<int>(ApplicationState::BaseUI) == MGlobal::kBaseUIMode &&
                  static_cast<int>(ApplicationState::Interactive) == MGlobal::kInteractive &&
                  static_cast<int>(ApplicationState::Batch) == MGlobal::kBatch &&
                  static_cast<int>(ApplicationState::LibraryApp) == MGlobal::kLibraryApp,
              "ApplicationState mirrors MGlobal::MayaState");

}  // namespace

ApplicationState applicationState() { return theState.load(); }

void setApplicationState(ApplicationState state) { theState.store(state); }

}  // namespace loom
