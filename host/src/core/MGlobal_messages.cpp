/*
 * Routes the host's global state query and its info, warning and error display calls to loom's
 * application state and message display. Each message is converted to std::string first.
 */
#include <maya/MGlobal.h>

#include "core/app_state.h"
#include "core/messages.h"
#include "core/text_utils.h"

MGlobal::MayaState MGlobal::mayaState(MStatus* status) {
  // Always reports success.
  if (status != nullptr) *status = MS::kSuccess;
  // The cast requires loom::applicationState's numeric values to match MayaState's enumerators.
  return static_cast<MayaState>(loom::applicationState());
}

void MGlobal::displayInfo(const MString& message) {
  loom::displayMessage(loom::MessageKind::Info, loom::toStdString(message));
}

void MGlobal::displayWarning(const MString& message) {
  loom::displayMessage(loom::MessageKind::Warning, loom::toStdString(message));
}

void MGlobal::displayError(const MString& message) {
  loom::displayMessage(loom::MessageKind::Error, loom::toStdString(message));
}
