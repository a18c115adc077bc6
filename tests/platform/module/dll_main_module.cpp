// A library with an entry point, for the loader's DllMain call: it records every call it gets.
#include <windows.h>

namespace {
int attachCount = 0;
int detachCount = 0;
HINSTANCE lastInstance = nullptr;
}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  lastInstance = instance;
  if (reason == DLL_PROCESS_ATTACH) ++attachCount;
  if (reason == DLL_PROCESS_DETACH) ++detachCount;
  return reason == DLL_THREAD_ATTACH ? FALSE : TRUE;
}

extern "C" int testModuleAttachCount() { return attachCount; }
extern "C" int testModuleDetachCount() { return detachCount; }
extern "C" HINSTANCE testModuleInstance() { return lastInstance; }
