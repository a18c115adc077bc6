/*
 * Loads shared-library plug-ins, runs their initialize and uninitialize entry points, and keeps
 * one PluginRecord per plug-in in a single process-wide Manager that every function here reads and
 * changes. Loading goes from findPluginFile through openLibrary, the version and entry-point
 * checks, callEntryPoint and the UI creation procedure; unloading runs the UI deletion procedure,
 * callEntryPoint and then finishUnload. Library handles are reference counted so that DllMain
 * attaches and detaches once per library, and a library stays open while registrations or live
 * callbacks still point into it. An ActiveScope stack records whose entry point is running, so
 * that registrations can find their owner.
 */
#include "plugin/plugin_manager.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>

#include <maya/MGlobal.h>

#include "core/app_state.h"
#include "core/host_info.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "loom/platform/modules.h"
#include "plugin/plugin_object.h"

#ifndef LOOM_DEFAULT_PLUGIN_DIR
// Empty by default, so pluginPath yields no folder when neither setPluginPath nor LOOM_PLUGIN_PATH
// gave one.
#define LOOM_DEFAULT_PLUGIN_DIR ""
#endif

namespace loom::plugin {

namespace {

using EntryPoint = MStatus (*)(MObject);

// All plug-in state, reached only through manager(); records owns the PluginRecords, so a raw
// record pointer held elsewhere is valid only until dropRecord or unloadAllPlugins destroys that
// record.
struct Manager {
  std::vector<std::unique_ptr<PluginRecord>> records;  // in load order
  // Names of plug-ins that initialized successfully at least once, without duplicates, in
  // first-load order; nothing here removes from it, not even unloadAllPlugins.
  std::vector<std::string> known;
  std::vector<PluginRecord*> active;  // entry points running, innermost last
  // Once setPluginPath runs, path replaces the environment and default folders for the rest of the
  // session, even when it is empty.
  bool pathSet = false;
  std::vector<std::string> path;
  // Each initialize attempt takes the next value, so a plug-in object kept from an earlier load of
  // the same name fails the serial check in pluginOfObject.
  std::uint64_t nextSerial = 1;
  // Open references per library handle: DllMain attaches on the first and detaches after the last, as a
  // library loaded twice is attached once.
  std::map<void*, int> openCounts;
  std::vector<void*> retained;  // libraries kept open because something still points into them
};

Manager& manager() {
  static auto* state = new Manager;  // never destroyed: the host does not unload plug-ins at exit
  return *state;
}

void error(const std::string& text) { postMessage(MessageKind::Error, text); }
void warning(const std::string& text) { postMessage(MessageKind::Warning, text); }
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Uses stat, not lstat, so a symlink to a library counts; directories and missing paths do not.
bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Resolves symlinks and relative parts so that one library reached two ways compares equal against
// record->path; when realpath fails, the path comes back unchanged.
std::string absolutePath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (!resolved) return path;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// Example: "/opt/p/foo.so" gives "foo" and "bar" stays "bar"; only a trailing ".so" is removed, so
// "foo.so.1" keeps its suffix.
std::string nameOfFile(const std::string& path) {
  std::string base = path.substr(path.find_last_of('/') + 1);
  if (endsWith(base, ".so")) base.resize(base.size() - 3);
  return base;
}

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // A bare file name has no slash and maps to ".".
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Empty entries are skipped: "a::b:" gives {"a", "b"}, and an empty string gives no folders.
std::vector<std::string> splitPath(const std::string& text) {
  std::vector<std::string> dirs;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t colon = std::min(text.find(':', start), text.size());
    if (colon > start) dirs.push_back(text.substr(start, colon - start));
    start = colon + 1;
  }
  return dirs;
}

// --- Library references ---------------------------------------------------------------------------------

void* openLibrary(const std::string& path, std::string& why) {
  // Clears any earlier error so that the dlerror read after a failed dlopen reports this call.
  dlerror();
  // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than in a later
  // call; RTLD_LOCAL keeps this library's symbols out of the global lookup for other libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    why = text ? text : "dlopen failed";
    return nullptr;
  }
  int& count = manager().openCounts[handle];
  // The count is raised before DllMain, so opening a library that is already open only adds a
  // reference: two opens give a count of 2 with one attach.
  if (++count == 1 && !platform::callDllMain(handle, DLL_PROCESS_ATTACH)) {
    // As for a library whose entry point refuses to attach: it is detached and unloaded again.
    platform::callDllMain(handle, DLL_PROCESS_DETACH);
    // The entry goes before dlclose, so a refused library leaves no count behind.
    manager().openCounts.erase(handle);
    dlclose(handle);
    why = "its DllMain refused to attach";
    return nullptr;
  }
  return handle;
}

// Handles absent from openCounts are ignored; DLL_PROCESS_DETACH runs only when the last reference
// goes, and before the dlclose that may unmap the library.
void closeLibrary(void* handle) {
  auto it = manager().openCounts.find(handle);
  if (it == manager().openCounts.end()) return;
  if (--it->second == 0) {
    platform::callDllMain(handle, DLL_PROCESS_DETACH);
    manager().openCounts.erase(it);
  }
  dlclose(handle);
}

void* lookUp(void* handle, const char* cName, const char* cppName) {
  // Entry points are C names (PLUGIN_EXPORT); a plug-in that left them as C++ names is found too.
  void* symbol = dlsym(handle, cName);
  return symbol ? symbol : dlsym(handle, cppName);
}

// --- Records --------------------------------------------------------------------------------------------

PluginRecord* recordNamed(const std::string& name) {
  for (auto& record : manager().records) {
    if (record->name == name) return record.get();
  }
  return nullptr;
}

void dropRecord(PluginRecord* record) {
  auto& records = manager().records;
  records.erase(std::remove_if(records.begin(), records.end(), [&](const auto& r) { return r.get() == record; }),
                records.end());
}

void remember(const std::string& name) {
  auto& known = manager().known;
  if (std::find(known.begin(), known.end(), name) == known.end()) known.push_back(name);
}

// Keeps a record on the active stack for the lifetime of the scope, so activePlugin names the
// innermost running entry point when calls nest; the destructor pops it on exceptions too.
class ActiveScope {
 public:
  explicit ActiveScope(PluginRecord* record) { manager().active.push_back(record); }
  ~ActiveScope() { manager().active.pop_back(); }
  ActiveScope(const ActiveScope&) = delete;
  ActiveScope& operator=(const ActiveScope&) = delete;
};

// A plug-in's exception must not take the host down: it counts as a failure of the entry point.
MStatus callEntryPoint(PluginRecord& record, bool initialize) {
  const char* name = initialize ? "initializePlugin" : "uninitializePlugin";
  const char* cppName = initialize ? "_Z16initializePlugin7MObject" : "_Z18uninitializePlugin7MObject";
  auto entry = reinterpret_cast<EntryPoint>(lookUp(record.handle, name, cppName));
  // Opened before the call, so registrations made inside it see this record as activePlugin.
  ActiveScope scope(&record);
  try {
    return entry(record.object);
  } catch (const std::exception& e) {
    error(std::string(name) + " of plug-in " + record.name + " threw: " + e.what());
  } catch (...) {
    error(std::string(name) + " of plug-in " + record.name + " threw an exception");
  }
  // Reached only after a caught exception, which then counts as a failed entry point.
  return MS::kFailure;
}

// The command name only prefixes the warning; a failing procedure changes no plug-in state.
void runUiProcedure(const std::string& procedure, const std::string& plugin, const char* command) {
  if (procedure.empty()) return;
  if (!MGlobal::executeCommand(procedure.c_str())) {
    warning(std::string(command) + ": the user-interface procedure " + procedure + " of plug-in " + plugin +
            " failed");
  }
}

void runUiCreation(PluginRecord& record) {
  // In batch mode only the batch pair is used, so a plug-in that set only the interactive creation
  // procedure runs nothing there and records no deletion procedure.
  const bool batch = applicationState() == ApplicationState::Batch;
  const std::string& creation = batch ? record.ui.batchCreation : record.ui.creation;
  if (creation.empty()) return;
  // Recorded only when a creation procedure runs, so unloadPlugin runs the matching deletion even
  // if the application state changes in between.
  record.uiDeletionToRun = batch ? record.ui.batchDeletion : record.ui.deletion;
  runUiProcedure(creation, record.name, "loadPlugin");
}

// Callbacks whose function lives in the library at `base`.
std::size_t callbacksInto(const void* base) {
  std::size_t count = 0;
  for (const dg::CallbackInfo& callback : dg::liveCallbacks()) {
    Dl_info info{};
    // dladdr maps a function pointer to the base address of the object that contains it; a
    // callback counts when that base is the plug-in's library.
    if (callback.function && dladdr(callback.function, &info) && info.dli_fbase == base) ++count;
  }
  return count;
}

// Finds the library's load base through MApiVersion, which loadPlugin required the library to
// export; returns null when the lookup fails.
const void* libraryBase(void* handle) {
  void* symbol = dlsym(handle, "MApiVersion");
  Dl_info info{};
  return symbol && dladdr(symbol, &info) ? info.dli_fbase : nullptr;
}

// Removes, in reverse order, what a plug-in left registered when it unloaded.
void removeLeftovers(PluginRecord& record) {
  // Draw overrides go first and commands last, each list newest first; each item is copied and its
  // iterator advanced before the remove call, as that call may change the vector being walked.
  for (auto it = record.drawOverrides.rbegin(); it != record.drawOverrides.rend();) {
    const auto item = *it++;
    removeDrawOverride(&record, item.first.c_str(), item.second.c_str());
  }
  for (auto it = record.nodes.rbegin(); it != record.nodes.rend();) {
    const auto item = *it++;
    removeNode(&record, item.second);
  }
  for (auto it = record.contextCommands.rbegin(); it != record.contextCommands.rend();) {
    const auto item = *it++;
    removeContextCommand(&record, item.first.c_str(), item.second.c_str());
  }
  for (auto it = record.commands.rbegin(); it != record.commands.rend();) {
    const std::string item = *it++;
    removeCommand(&record, item.c_str());
  }
}

std::string leftoverList(const PluginRecord& record) {
  std::string list;
  // Joins with ", ": commands {"a", "b"} and node type "n" give "command a, command b, node type
  // n".
  auto add = [&](const std::string& what) { list += (list.empty() ? "" : ", ") + what; };
  for (const auto& name : record.commands) add("command " + name);
  for (const auto& item : record.contextCommands) add("context command " + item.first);
  for (const auto& item : record.nodes) add("node type " + item.first);
  for (const auto& item : record.drawOverrides) add("draw override " + item.first);
  return list;
}

// After a successful uninitializePlugin: closes the library unless something still points into it.
void finishUnload(PluginRecord* record) {
  if (record->hasRegistrations()) {
    warning("unloadPlugin: plug-in " + record->name + " left registered: " + leftoverList(*record) +
            "; removing them");
    removeLeftovers(*record);
  }
  // Counted after leftovers were removed; state and object are reset whatever the count, so the
  // plug-in reads as not loaded even when its record stays.
  const std::size_t callbacks = callbacksInto(libraryBase(record->handle));
  if (callbacks > 0) {
    warning("unloadPlugin: " + std::to_string(callbacks) + " callback(s) of plug-in " + record->name +
            " are still registered; its library stays open");
  }
  record->state = PluginRecord::State::NotLoaded;
  record->object = MObject();
  if (record->hasRegistrations()) return;  // kept, with its library, for what could not be removed
  if (callbacks > 0) {
    // The handle goes to retained with its open reference still held, and unloadAllPlugins closes
    // it once its callbacks are gone.
    manager().retained.push_back(record->handle);
  } else {
    closeLibrary(record->handle);
  }
  // Destroys the record, so the caller's pointer must not be used after finishUnload returns.
  dropRecord(record);
}

// closeLibrary undoes openLibrary's attach and reference; handle is null only when opening itself
// failed.
MStatus refuse(const std::string& file, const std::string& why, void* handle) {
  error("loadPlugin: cannot load " + quoted(file) + ": " + why);
  if (handle) closeLibrary(handle);
  return MS::kFailure;
}

}  // namespace

// --- Search path ----------------------------------------------------------------------------------------

std::vector<std::string> pluginPath() {
  Manager& m = manager();
  // Precedence: setPluginPath, then LOOM_PLUGIN_PATH (a set but empty variable gives no folders),
  // then the build default.
  if (m.pathSet) return m.path;
  if (const char* env = std::getenv("LOOM_PLUGIN_PATH")) return splitPath(env);
  std::vector<std::string> dirs;
  if (*LOOM_DEFAULT_PLUGIN_DIR) dirs.emplace_back(LOOM_DEFAULT_PLUGIN_DIR);
  return dirs;
}

void setPluginPath(std::vector<std::string> directories) {
  manager().path = std::move(directories);
  manager().pathSet = true;
}

std::string findPluginFile(const std::string& nameOrPath) {
  if (nameOrPath.empty()) return {};
  // Tries the name as given, then with ".so": "foo" on path {"/a", "/b"} checks /a/foo, /a/foo.so,
  // /b/foo and /b/foo.so, and returns the first regular file, resolved.
  std::vector<std::string> candidates{nameOrPath};
  if (!endsWith(nameOrPath, ".so")) candidates.push_back(nameOrPath + ".so");
  // A name containing a slash is taken as a path, relative to the working directory, and is never
  // looked up on the plug-in path.
  if (nameOrPath.find('/') != std::string::npos) {
    for (const std::string& candidate : candidates) {
      if (isRegularFile(candidate)) return absolutePath(candidate);
    }
    return {};
  }
  for (const std::string& dir : pluginPath()) {
    for (const std::string& candidate : candidates) {
      const std::string file = dir + "/" + candidate;
      if (isRegularFile(file)) return absolutePath(file);
    }
  }
  return {};
}

// --- Queries --------------------------------------------------------------------------------------------

PluginRecord* findPlugin(const std::string& nameOrPath) {
  // A record name matches first; a bare name is then tried without ".so", and only a name with a
  // slash is resolved to a file and compared with record paths.
  if (PluginRecord* record = recordNamed(nameOrPath)) return record;
  if (nameOrPath.find('/') == std::string::npos) return recordNamed(nameOfFile(nameOrPath));
  const std::string file = findPluginFile(nameOrPath);
  for (auto& record : manager().records) {
    // An unresolvable path never matches, not even a record whose path is empty.
    if (!file.empty() && record->path == file) return record.get();
  }
  return nullptr;
}

std::vector<std::string> loadedPlugins() {
  std::vector<std::string> names;
  for (auto& record : manager().records) {
    if (record->loaded()) names.push_back(record->name);
  }
  return names;
}

std::vector<std::string> knownPlugins() { return manager().known; }

std::vector<PluginRecord*> pluginRecords() {
  std::vector<PluginRecord*> records;
  for (auto& record : manager().records) records.push_back(record.get());
  return records;
}

PluginRecord* pluginOfObject(const MObject& object) {
  // Only objects backed by a PluginObject qualify, and the serial check rejects one from an
  // earlier load after the plug-in was loaded again under the same name.
  const auto* impl = dynamic_cast<const PluginObject*>(object.loomImpl().get());
  if (!impl) return nullptr;
  PluginRecord* record = recordNamed(impl->name());
  return record && record->serial == impl->serial() ? record : nullptr;
}

PluginRecord* activePlugin() {
  const auto& active = manager().active;
  return active.empty() ? nullptr : active.back();
}

// --- Loading and unloading ------------------------------------------------------------------------------

MStatus loadPlugin(const std::string& nameOrPath, std::string* loadedName, bool quiet) {
  // Resolved first, so the same-name test below compares absolute paths.
  const std::string file = findPluginFile(nameOrPath);
  if (file.empty()) {
    if (nameOrPath.find('/') != std::string::npos) {
      error("loadPlugin: no plug-in file " + quoted(nameOrPath));
    } else {
      std::string dirs;
      for (const std::string& dir : pluginPath()) dirs += (dirs.empty() ? "" : ":") + dir;
      error("loadPlugin: cannot find plug-in " + quoted(nameOrPath) + " on the plug-in path (" + dirs + ")");
    }
    return MS::kNotFound;
  }
  const std::string name = nameOfFile(file);
  PluginRecord* record = recordNamed(name);
  // Names collide on the file's base name: loading "/y/foo.so" while "/x/foo.so" is known under
  // "foo" is refused.
  if (record && record->path != file) {
    error("loadPlugin: a plug-in named " + name + " is already known, from " + quoted(record->path));
    return MS::kInvalidParameter;
  }
  if (record && record->loaded()) {
    if (!quiet) warning("loadPlugin: plug-in " + name + " is already loaded");
    if (loadedName) *loadedName = name;
    return MS::kSuccess;
  }
  if (record) {
    // A failed load left registrations (and its library open): load over it again.
    if (record->state != PluginRecord::State::NotLoaded) {
      error("loadPlugin: plug-in " + name + " is being loaded or unloaded");
      return MS::kFailure;
    }
  }

  std::string why;
  void* handle = openLibrary(file, why);
  if (!handle) return refuse(file, why, nullptr);
  const auto* apiText = static_cast<const char*>(dlsym(handle, "MApiVersion"));
  if (!apiText) return refuse(file, "it exports no MApiVersion", handle);
  const std::string api = apiText;
  // Accepts 1 to 9 decimal digits, at most 999999999, which fits an int, so std::stoi neither
  // throws nor overflows.
  if (api.empty() || api.size() > 9 || api.find_first_not_of("0123456789") != std::string::npos) {
    return refuse(file, "its MApiVersion " + quoted(api) + " is not a version number", handle);
  }
  // An equal version is accepted; only a plug-in built for a newer API is refused.
  if (std::stoi(api) > hostApiVersion()) {
    return refuse(file, "it was built for host API " + api + ", newer than this host's " +
                            std::to_string(hostApiVersion()), handle);
  }
  // Both entry points are checked before initialize runs, so a later unload can call
  // uninitializePlugin.
  for (const auto& [cName, cppName] : {std::pair{"initializePlugin", "_Z16initializePlugin7MObject"},
                                       std::pair{"uninitializePlugin", "_Z18uninitializePlugin7MObject"}}) {
    if (!lookUp(handle, cName, cppName)) return refuse(file, std::string("it has no ") + cName + " entry point", handle);
  }

  // A new record takes over this open reference to the library.
  if (!record) {
    manager().records.push_back(std::make_unique<PluginRecord>());
    record = manager().records.back().get();
    record->name = name;
    record->path = file;
    record->directory = directoryOf(file);
    record->handle = handle;
  } else {
    closeLibrary(handle);  // the record holds the library open already
  }
  record->apiVersion = api;
  record->vendor = record->version = "Unknown";
  // A fresh serial and plug-in object on each attempt make objects kept from earlier loads
  // unrecognizable to pluginOfObject.
  record->serial = manager().nextSerial++;
  record->object = MObject(std::make_shared<PluginObject>(name, record->serial));
  // Set before the call, so a loadPlugin of this plug-in made from inside initializePlugin is
  // refused as being loaded.
  record->state = PluginRecord::State::Initializing;

  const MStatus status = callEntryPoint(*record, true);
  if (!status) {
    // State and object are reset first, so the record reads as not loaded whether it is kept or
    // dropped.
    record->state = PluginRecord::State::NotLoaded;
    record->object = MObject();
    error("loadPlugin: initializePlugin of plug-in " + name + " failed " + status.errorString().asChar());
    if (record->hasRegistrations()) {
      // What it registered stays, as in the host; so does its library, which those registrations use.
      warning("loadPlugin: plug-in " + name + " is not loaded; it left registered: " + leftoverList(*record));
    } else {
      // Releases the record's library reference and destroys the record; nothing of the plug-in
      // stays.
      closeLibrary(record->handle);
      dropRecord(record);
    }
    return status;
  }
  record->state = PluginRecord::State::Loaded;
  // Only a successful initialize adds the name to knownPlugins.
  remember(name);
  // Runs after the state is Loaded; a failing UI procedure only warns and the load still succeeds.
  runUiCreation(*record);
  if (loadedName) *loadedName = name;
  return MS::kSuccess;
}

MStatus unloadPlugin(const std::string& nameOrPath) {
  PluginRecord* record = findPlugin(nameOrPath);
  if (!record || !record->loaded()) {
    error("unloadPlugin: plug-in " + quoted(nameOrPath) + " is not loaded");
    return MS::kNotFound;
  }
  // Taken and cleared before uninitialize, so when uninitialize fails the plug-in stays loaded
  // with no deletion procedure left to run.
  const std::string deletion = record->uiDeletionToRun;
  record->uiDeletionToRun.clear();
  runUiProcedure(deletion, record->name, "unloadPlugin");

  // While uninitializePlugin runs, loadPlugin refuses this plug-in because its state is neither
  // Loaded nor NotLoaded.
  record->state = PluginRecord::State::Uninitializing;
  const MStatus status = callEntryPoint(*record, false);
  if (!status) {
    // Restored so that a later unloadPlugin can try again.
    record->state = PluginRecord::State::Loaded;
    error("unloadPlugin: uninitializePlugin of plug-in " + record->name + " failed " +
          status.errorString().asChar() + "; the plug-in stays loaded");
    return status;
  }
  finishUnload(record);
  return MS::kSuccess;
}

void unloadAllPlugins() {
  std::vector<std::string> loaded = loadedPlugins();
  // Newest first, so a plug-in is unloaded before any plug-in loaded before it.
  for (auto it = loaded.rbegin(); it != loaded.rend(); ++it) unloadPlugin(*it);
  // What would not go (a failed uninitialize, a failed load) loses its registrations and is forgotten.
  Manager& m = manager();
  // The records left here are failed loads, failed unloads, and unloads whose registrations could
  // not all be removed.
  for (auto& record : m.records) {
    removeLeftovers(*record);
    // A registration that refused to go still holds the library's functions: it stays open for good.
    if (!record->hasRegistrations()) m.retained.push_back(record->handle);
  }
  // Destroys every record, so pointers from findPlugin, pluginRecords or activePlugin are invalid
  // afterwards.
  m.records.clear();
  // Libraries kept open for their callbacks close once those callbacks are gone.
  std::vector<void*> stillUsed;
  for (void* handle : m.retained) {
    // Handles whose callbacks are gone are closed now; the rest stay in retained for a later call.
    if (callbacksInto(libraryBase(handle)) == 0) {
      closeLibrary(handle);
    } else {
      stillUsed.push_back(handle);
    }
  }
  m.retained = std::move(stillUsed);
}

}  // namespace loom::plugin
