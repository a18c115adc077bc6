#pragma once
// The plug-in manager: loads plug-in libraries, calls their entry points, and remembers which plug-in owns
// each command, context command, node type and draw override, for pluginInfo and for unloading.
//
// Loading a plug-in (a file found by name on the plug-in path, or given by path):
//   1. dlopen with RTLD_NOW | RTLD_LOCAL, then the library's DllMain with DLL_PROCESS_ATTACH;
//   2. its MApiVersion (decimal text) must be no newer than the host's, and it must export
//      initializePlugin and uninitializePlugin: otherwise it is refused and closed again;
//   3. initializePlugin(plug-in object). When it fails the plug-in is not loaded, and what it registered
//      before failing stays registered, as in the host; the library then stays open, so that those
//      creators stay callable (it is closed when nothing of it is left registered);
//   4. the UI creation procedure (registerUI) runs: the interactive one, or the batch one in batch mode.
// Unloading: the UI deletion procedure, then uninitializePlugin. When it fails the plug-in stays loaded.
// When it succeeds, registrations it left behind are removed with a warning; callbacks it left behind
// stay listed (the scene's callback list) and keep the library open, as does a node type that still has
// nodes. Otherwise DllMain(DLL_PROCESS_DETACH) runs and the library is closed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <maya/MDrawRegistry.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

namespace loom::plugin {

struct UiProcedures {
  std::string creation, deletion, batchCreation, batchDeletion;
};

struct PluginRecord {
  enum class State { Initializing, Loaded, Uninitializing, NotLoaded };

  std::string name;       // the file name without ".so"
  std::string path;       // the file loaded
  std::string directory;  // its folder (MFnPlugin::loadPath)
  std::string vendor = "Unknown";
  std::string version = "Unknown";
  std::string apiVersion;  // the library's MApiVersion
  State state = State::NotLoaded;
  std::uint64_t serial = 0;  // tells one load from the next
  void* handle = nullptr;
  MObject object;

  // What it registered and has not deregistered, in registration order.
  std::vector<std::string> commands;
  std::vector<std::pair<std::string, std::string>> contextCommands;  // context, tool command
  std::vector<std::pair<std::string, unsigned int>> nodes;           // type name, id
  std::vector<std::pair<std::string, std::string>> drawOverrides;    // classification, registrant
  UiProcedures ui;
  std::string uiDeletionToRun;  // the deletion procedure matching the creation procedure that ran

  bool loaded() const { return state == State::Loaded; }
  bool hasRegistrations() const {
    return !commands.empty() || !contextCommands.empty() || !nodes.empty() || !drawOverrides.empty();
  }
};

// Loads a plug-in by name (looked up on the plug-in path, ".so" added) or by file path. On success
// `loadedName` gets its name. Loading one that is loaded already from the same file warns (unless quiet)
// and succeeds; a different file under a loaded plug-in's name is refused.
MStatus loadPlugin(const std::string& nameOrPath, std::string* loadedName = nullptr, bool quiet = false);
MStatus unloadPlugin(const std::string& nameOrPath);

// The plug-in known by this name or file, loaded or not (a failed load with registrations left), or null.
PluginRecord* findPlugin(const std::string& nameOrPath);
// The names of the loaded plug-ins, in load order.
std::vector<std::string> loadedPlugins();
// Plug-ins loaded at least once in this session, in first-load order.
std::vector<std::string> knownPlugins();
// Every plug-in the manager holds: loaded ones and failed loads that left registrations.
std::vector<PluginRecord*> pluginRecords();

// The plug-in behind a plug-in object (null for another object or a plug-in unloaded since).
PluginRecord* pluginOfObject(const MObject& object);
// The plug-in whose initializePlugin or uninitializePlugin is running (null when none): registrations
// made without a plug-in object (MDrawRegistry) are its.
PluginRecord* activePlugin();

// The folders searched for a plug-in given by name, in order: the LOOM_PLUGIN_PATH environment variable
// (colon-separated) when set, else the build tree's plug-ins folder.
std::vector<std::string> pluginPath();
void setPluginPath(std::vector<std::string> directories);
// The file `loadPlugin name` would open, or empty.
std::string findPluginFile(const std::string& nameOrPath);

// Unloads every loaded plug-in (newest first), removes what failed loads and failed unloads left
// registered, and closes the libraries kept open for callbacks that have been removed since: a test's
// fresh start (remove the callbacks and clear the fault switch first).
void unloadAllPlugins();

// --- Registrations, for MFnPlugin and MDrawRegistry ----------------------------------------------------
// Each checks the fault switch and the registry, logs the call and remembers (or forgets) the owner, which
// may be null for host code. A plug-in cannot deregister what another one owns.
MStatus addCommand(PluginRecord* owner, const MString& name, MCreatorFunction creator, MCreateSyntaxFunction syntax);
MStatus removeCommand(PluginRecord* owner, const MString& name);
MStatus addContextCommand(PluginRecord* owner, const MString& name, MCreatorFunction creator, const MString& toolName,
                          MCreatorFunction toolCreator, MCreateSyntaxFunction toolSyntax);
MStatus removeContextCommand(PluginRecord* owner, const MString& name, const MString& toolName);
MStatus addNode(PluginRecord* owner, const MString& typeName, unsigned int id, MCreatorFunction creator,
                MInitializeFunction initializer, int kind, const MString* classification);
MStatus removeNode(PluginRecord* owner, unsigned int id);
MStatus setUi(PluginRecord* owner, const UiProcedures& procedures);
// Draw overrides take their owner from activePlugin(); a plug-in's leftovers are removed with its record.
MStatus addDrawOverride(PluginRecord* owner, const MString& classification, const MString& registrant,
                        MHWRender::MDrawRegistry::DrawOverrideCreator creator);
MStatus removeDrawOverride(PluginRecord* owner, const MString& classification, const MString& registrant);

}  // namespace loom::plugin
