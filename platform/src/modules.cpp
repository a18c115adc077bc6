// LoadLibraryA, GetProcAddress and FreeLibrary over dlopen, with "wintab32.dll" mapped to our tablet
// library and the switches that let tests and scripts take it away in whole or in part.
#include "loom/platform/modules.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>

namespace loom::platform {
namespace {

struct Library {
  std::size_t loads = 0;  // LoadLibraryA calls not yet freed
  bool tablet = false;
  bool attached = false;  // announced to callDllMain by the plug-in loader
};

struct Modules {
  std::mutex mutex;
  std::optional<bool> tabletAvailable;
  std::optional<std::string> tabletPath;
  std::optional<std::vector<std::string>> missingEntries;
  // Only handles this layer handed out (or saw in callDllMain) reach dlsym and dlclose: anything else
  // would be undefined behaviour there, so it is refused here.
  std::map<void*, Library> libraries;
};

Modules& modules() {
  // Never destroyed: libraries unloaded at process exit still call in from their destructors.
  static Modules* instance = new Modules;
  return *instance;
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool namesTabletLibrary(const char* fileName) {
  std::string name = lowercase(fileName);
  return name == "wintab32.dll" || name == "wintab32";
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> names;
  std::stringstream stream(text);
  std::string name;
  while (std::getline(stream, name, ',')) {
    name.erase(0, name.find_first_not_of(" \t"));
    name.erase(name.find_last_not_of(" \t") + 1);
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// The tablet library is built into the same folder as this library, so it is found wherever the build is.
std::string besideThisLibrary(const char* file) {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&besideThisLibrary), &info) || !info.dli_fname) return file;
  std::string self = info.dli_fname;
  auto slash = self.rfind('/');
  return slash == std::string::npos ? file : self.substr(0, slash + 1) + file;
}

std::string tabletPathLocked(const Modules& m) {
  bool available = m.tabletAvailable.value_or(lowercase(environment("LOOM_WINTAB")) != "none");
  if (!available) return "";
  if (m.tabletPath) return *m.tabletPath;
  std::string fromEnvironment = environment("LOOM_WINTAB_PATH");
  return fromEnvironment.empty() ? besideThisLibrary(kTabletLibraryFile) : fromEnvironment;
}

bool isMissingEntry(const Modules& m, const std::string& name) {
  std::vector<std::string> missing = m.missingEntries.value_or(splitList(environment("LOOM_WINTAB_MISSING")));
  return std::find(missing.begin(), missing.end(), name) != missing.end();
}

}  // namespace

void setTabletLibraryAvailable(std::optional<bool> available) {
  std::lock_guard<std::mutex> lock(modules().mutex);
  modules().tabletAvailable = available;
}

void setTabletLibraryPath(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(modules().mutex);
  modules().tabletPath = std::move(path);
}

void setMissingTabletEntryPoints(std::optional<std::vector<std::string>> names) {
  std::lock_guard<std::mutex> lock(modules().mutex);
  modules().missingEntries = std::move(names);
}

std::string tabletLibraryPath() {
  std::lock_guard<std::mutex> lock(modules().mutex);
  return tabletPathLocked(modules());
}

std::size_t loadedLibraryCount() {
  std::lock_guard<std::mutex> lock(modules().mutex);
  std::size_t count = 0;
  for (const auto& entry : modules().libraries) count += entry.second.loads;
  return count;
}

BOOL callDllMain(void* dlHandle, DWORD reason) {
  if (!dlHandle) return FALSE;
  {
    Modules& m = modules();
    std::lock_guard<std::mutex> lock(m.mutex);
    Library& library = m.libraries[dlHandle];
    library.attached = reason != DLL_PROCESS_DETACH;
    if (!library.attached && library.loads == 0) m.libraries.erase(dlHandle);
  }
  using EntryPoint = BOOL (*)(HINSTANCE, DWORD, LPVOID);
  void* symbol = dlsym(dlHandle, "DllMain");
  if (!symbol) return TRUE;
  auto entry = reinterpret_cast<EntryPoint>(symbol);
  return entry(static_cast<HINSTANCE>(dlHandle), reason, nullptr);
}

}  // namespace loom::platform

using loom::platform::Library;
using loom::platform::Modules;
using loom::platform::modules;

extern "C" {

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Modules& m = modules();
  const bool tablet = loom::platform::namesTabletLibrary(fileName);
  std::string path = fileName;
  if (tablet) {
    std::lock_guard<std::mutex> lock(m.mutex);
    path = loom::platform::tabletPathLocked(m);
  }
  // No lock across dlopen: the library's constructors may call back into this layer.
  void* handle = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(m.mutex);
  Library& library = m.libraries[handle];
  ++library.loads;
  library.tablet = library.tablet || tablet;
  return static_cast<HMODULE>(handle);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  {
    Modules& m = modules();
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.libraries.find(module);
    if (it == m.libraries.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    if (it->second.tablet && loom::platform::isMissingEntry(m, procName)) {
      SetLastError(ERROR_PROC_NOT_FOUND);
      return nullptr;
    }
  }
  void* symbol = dlsym(module, procName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  Modules& m = modules();
  {
    std::lock_guard<std::mutex> lock(m.mutex);
    auto it = m.libraries.find(module);
    if (it == m.libraries.end() || it->second.loads == 0) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--it->second.loads == 0 && !it->second.attached) m.libraries.erase(it);
  }
  // Outside the lock: the library's destructors may call back into this layer.
  dlclose(module);
  return TRUE;
}

}  // extern "C"
