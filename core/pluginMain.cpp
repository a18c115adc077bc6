// Plug-in entry points. Registration lands here as the plug-in's commands, contexts and nodes are built.
#include <windows.h>

#include <maya/MFnPlugin.h>
#include <maya/MObject.h>
#include <maya/MStatus.h>
#include <maya/MString.h>

#define LOOM_STR2(x) #x
#define LOOM_STR(x) LOOM_STR2(x)

// The host API version this library was built for, read by the host before it calls initializePlugin.
extern "C" {
extern __attribute__((visibility("default"))) const char MApiVersion[];
const char MApiVersion[] = LOOM_STR(LOOM_API_VERSION);
}

namespace {

HINSTANCE moduleInstance = nullptr;  // kept for the platform calls that ask for the module
MString pluginLoadPath;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  moduleInstance = instance;
  return TRUE;
}

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
  pluginLoadPath = "";
  MFnPlugin plugin(obj, "Korvane", "2008", "Any");
  pluginLoadPath = plugin.loadPath();
  return MS::kSuccess;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
  MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
  return MS::kSuccess;
}
