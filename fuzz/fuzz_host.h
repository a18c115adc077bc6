#pragma once
// The host as the scene-file and command-sequence fuzzers drive it: batch mode, messages kept quiet, every
// text on a statement budget, and no command that reaches outside the process (files, plug-in loading,
// snapshots) so that no input can touch the machine.

#include <string>

namespace fuzzhost {

// Once per process: batch mode, quiet messages, the plug-in path of this build, no network.
void start();
// A fresh host state and a new scene, with the commands that reach outside the process removed.
void fresh();
// Loads the plug-in (its commands come with it); answers whether it loaded.
bool loadPlugin();

bool run(const std::string& text, bool undo = true);
// The scene as its file would hold it: every node, value and mesh, bit for bit.
std::string sceneState();
// Every mesh shape's output mesh passes the kernel's full check; aborts naming the first that does not.
void checkMeshes(const char* when);
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzzhost
