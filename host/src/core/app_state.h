#pragma once
// How the host is running, as MGlobal::mayaState() reports it. The values are MGlobal::MayaState's.

namespace loom {

enum class ApplicationState { BaseUI = 0, Interactive = 1, Batch = 2, LibraryApp = 3 };

// kBatch until the host program (or a test) says otherwise.
ApplicationState applicationState();
void setApplicationState(ApplicationState state);

}  // namespace loom
