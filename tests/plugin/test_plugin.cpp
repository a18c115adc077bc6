// A small plug-in for the plug-in manager's tests, built in three forms (see CMakeLists.txt): whole, one
// that claims a newer host API, and one without entry points. The whole one registers one thing of each
// kind, in this order, and deregisters them in reverse at unload, stopping at the first failure with the
// failed status (a failed tool context is reported and loading goes on), as the product's plug-in does.

#include <windows.h>

#include <maya/MDrawRegistry.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>
#include <maya/MPxNode.h>
#include <maya/MSyntax.h>
#include <maya/MTimerMessage.h>
#include <maya/MTypeId.h>

// Read by the tests through dlsym, to see DllMain called.
extern "C" {
__attribute__((visibility("default"))) extern const char MApiVersion[];
const char MApiVersion[] = LOOM_TEST_API_VERSION;
__attribute__((visibility("default"))) int loomTestAttachCount = 0;
__attribute__((visibility("default"))) int loomTestDetachCount = 0;
}

BOOL WINAPI DllMain(HINSTANCE /*instance*/, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) ++loomTestAttachCount;
  if (reason == DLL_PROCESS_DETACH) ++loomTestDetachCount;
  return TRUE;
}

#ifdef LOOM_TEST_WITH_ENTRY_POINTS

namespace {

class GreetCommand : public MPxCommand {
 public:
  static void* creator() { return new GreetCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("n", "name", MSyntax::kString);
    return syntax;
  }
  MStatus doIt(const MArgList& /*args*/) override {
    setResult("hello from the test plug-in");
    return MS::kSuccess;
  }
};

class ToolCommand : public MPxCommand {
 public:
  static void* creator() { return new ToolCommand; }
  MStatus doIt(const MArgList& /*args*/) override {
    setResult(7);
    return MS::kSuccess;
  }
};

void onTimer(float /*elapsed*/, float /*last*/, void* /*data*/) {}

// Adds a timer it never removes: a callback left behind at unload.
class TimerCommand : public MPxCommand {
 public:
  static void* creator() { return new TimerCommand; }
  MStatus doIt(const MArgList& /*args*/) override {
    MStatus status;
    const MCallbackId id = MTimerMessage::addTimerCallback(1.0f, onTimer, nullptr, &status);
    setResult(static_cast<int>(id));
    return status;
  }
};

void* contextCreator() { return nullptr; }  // contexts are made by the views, which these tests do not run

class TestNode : public MPxNode {
 public:
  static void* creator() { return new TestNode; }
  static MStatus initialize() {
    MFnNumericAttribute numeric;
    value = numeric.create("value", "val", MFnNumericData::kDouble, 1.0);
    return addAttribute(value);
  }
  static MObject value;
};
MObject TestNode::value;

MHWRender::MPxDrawOverride* overrideCreator(const MObject& /*object*/) { return nullptr; }

const MTypeId kNodeId(0x7F001);
const MString kClassification("drawdb/geometry/loomTest");
const MString kRegistrant("loomTestPlugin");

}  // namespace

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
  MGlobal::executeCommand(
      "global proc loomTestUi() { global int $loomTestUiRuns; $loomTestUiRuns++; }\n"
      "global proc loomTestDeleteUi() { global int $loomTestUiDeletes; $loomTestUiDeletes++; }");
  // A test asks for a required API version through this global; unset, the plug-in asks for "Any".
  MString required;
  MGlobal::executeCommand("global string $loomTestRequiredApi; $loomTestRequiredApi", required);
  MStatus status;
  MFnPlugin plugin(obj, "Loom tests", "1.0", required.length() ? required.asChar() : "Any", &status);
  if (!status) {
    status.perror("MFnPlugin");
    return status;
  }
  status = plugin.registerCommand("loomTestCmd", GreetCommand::creator, GreetCommand::newSyntax);
  if (!status) {
    status.perror("registerCommand");
    return status;
  }
  status = plugin.registerContextCommand("loomTestContext", contextCreator, "loomTestTool", ToolCommand::creator);
  if (!status) status.perror("test context failed to register");  // loading goes on
  status = plugin.registerNode("loomTestNode", kNodeId, TestNode::creator, TestNode::initialize,
                               MPxNode::kDependNode, &kClassification);
  if (!status) {
    status.perror("registerNode");
    return status;
  }
  status = MHWRender::MDrawRegistry::registerDrawOverrideCreator(kClassification, kRegistrant, overrideCreator);
  if (!status) {
    status.perror("registerDrawOverrideCreator");
    return status;
  }
  status = plugin.registerCommand("loomTestTimerCmd", TimerCommand::creator);
  if (!status) {
    status.perror("registerCommand");
    return status;
  }
  status = plugin.registerUI("loomTestUi", "loomTestDeleteUi");
  if (!status) status.perror("registerUI");
  return status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
  MFnPlugin plugin(obj);
  MStatus status = plugin.deregisterCommand("loomTestTimerCmd");
  if (!status) {
    status.perror("deregisterCommand");
    return status;
  }
  status = MHWRender::MDrawRegistry::deregisterDrawOverrideCreator(kClassification, kRegistrant);
  if (!status) {
    status.perror("deregisterDrawOverrideCreator");
    return status;
  }
  status = plugin.deregisterNode(kNodeId);
  if (!status) {
    status.perror("deregisterNode");
    return status;
  }
  status = plugin.deregisterContextCommand("loomTestContext", "loomTestTool");
  if (!status) {
    status.perror("deregisterContextCommand");
    return status;
  }
  status = plugin.deregisterCommand("loomTestCmd");
  if (!status) status.perror("deregisterCommand");
  return status;
}

#endif
