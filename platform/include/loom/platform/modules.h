// Run-time library loading as LoadLibraryA sees it, and the plug-in loader's call of a library's DllMain.
//
// LoadLibraryA("wintab32.dll") (any letter case, with or without ".dll") opens our tablet library,
// libloomwintab32.so: the file named by LOOM_WINTAB_PATH when set, otherwise the one beside the library that
// holds this code. Switches, each a C++ call here that wins over its environment variable:
//   - no tablet library at all:        LOOM_WINTAB=none
//   - entry points that are not found: LOOM_WINTAB_MISSING=WTOverlap,WTPacket (GetProcAddress gives NULL)
// Any other name is handed to dlopen as it is.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace loom::platform {

// The name the plug-in asks for, and the file it maps to when nothing overrides it.
inline constexpr const char* kTabletLibraryName = "wintab32.dll";
inline constexpr const char* kTabletLibraryFile = "libloomwintab32.so";

// Each switch left unset (nullopt) follows its environment variable.
void setTabletLibraryAvailable(std::optional<bool> available);
void setTabletLibraryPath(std::optional<std::string> path);
void setMissingTabletEntryPoints(std::optional<std::vector<std::string>> names);

// The file LoadLibraryA opens for "wintab32.dll" now; empty when the library is switched off.
std::string tabletLibraryPath();

// Libraries opened by LoadLibraryA and not yet freed, counting each successful call once.
std::size_t loadedLibraryCount();

// For the plug-in loader: calls the library's exported DllMain(instance, reason, nullptr), where the
// instance handle is the dlopen handle itself. Call it with DLL_PROCESS_ATTACH right after dlopen and with
// DLL_PROCESS_DETACH right before dlclose. A library without a DllMain counts as TRUE; a null handle is
// FALSE.
BOOL callDllMain(void* dlHandle, DWORD reason);

}  // namespace loom::platform
