// Plug-in entry points: the load sequence, and the one table through which every command, tool context,
// node type and draw override is registered at load and deregistered, in the reverse order, at unload.
#include <windows.h>

#include <maya/M3dView.h>
#include <maya/MDrawRegistry.h>
#include <maya/MFnPlugin.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>
#include <maya/MTypes.h>

#include <cstddef>

#include "core/checkForUpdates.h"
#include "core/drawLocator.h"
#include "core/drawLocatorDrawOverride.h"
#include "core/pinLocator.h"
#include "core/pinLocatorDrawOverride.h"
#include "core/pinVertsCmd.h"
#include "core/setCommands.h"
#include "core/tabletManager.h"
#include "core/toolSettings.h"
#include "meshtools/SelectCmd.h"
#include "meshtools/baseBrushContextCmd.h"
#include "meshtools/baseBrushContextToolCmd.h"
#include "meshtools/circleVertsCmd.h"
#include "meshtools/makePlanarCmd.h"
#include "meshtools/mergeVertsCmd.h"
#include "meshtools/modelingContextCmd.h"
#include "meshtools/modelingContextToolCmd.h"
#include "meshtools/projectMeshOnMeshCmd.h"
#include "meshtools/quadDrawContextCmd.h"
#include "meshtools/quadDrawContextToolCmd.h"
#include "meshtools/quadDrawLocator.h"
#include "meshtools/quadDrawLocatorDrawOverride.h"
#include "meshtools/snapVertsToAxisCmd.h"
#include "meshtools/standardBrushContextCmd.h"
#include "meshtools/straightenCmd.h"
#include "meshtools/topologyTransferCmd.h"
#include "meshtools/transferVertexNormalsCmd.h"
#include "meshtools/turboSmoothCmd.h"
#include "uvtools/UVLocatorDrawOverride.h"
#include "uvtools/addUVNodeMessageCmd.h"
#include "uvtools/autoUnwrapCmd.h"
#include "uvtools/buildUVObjectCmd.h"
#include "uvtools/loadUvObjectCmd.h"
#include "uvtools/markUVInformationCmd.h"
#include "uvtools/modifyUVNode.h"
#include "uvtools/moveRotateScaleUVBrushContextCmd.h"
#include "uvtools/scaleMoveAndSew.h"
#include "uvtools/tweakUVVertsCmd.h"
#include "uvtools/tweakUvBrushContextCmd.h"
#include "uvtools/uvEditNode.h"
#include "uvtools/uvLinkRegistry.h"
#include "uvtools/uvRatioCmd.h"
#include "uvtools/uvRatioTweakCmd.h"
#include "uvtools/uvSelectContextCmd.h"
#include "uvtools/uvSelectContextToolCmd.h"
#include "uvtools/uvSelectLocator.h"

#define LOOM_STR2(x) #x
#define LOOM_STR(x) LOOM_STR2(x)

// The host API version this library was built for, read by the host before it calls initializePlugin.
extern "C" {
extern __attribute__((visibility("default"))) const char MApiVersion[];
const char MApiVersion[] = LOOM_STR(LOOM_API_VERSION);
}

namespace {

HINSTANCE moduleInstance = nullptr;  // kept for the platform calls that ask for the module

// --- The registration table -----------------------------------------------------------------------------

// A failed command, node or draw-override registration stops the load; a failed tool context does not.
enum class RowKind { Command, ToolContext, Node, DrawOverride };

struct RegistrationRow {
  RowKind kind;
  const char* name;  // command, context command or node type
  MCreatorFunction creator;
  MCreateSyntaxFunction syntax;  // commands; null for a command without one
  const char* toolName;          // tool contexts: the tool command and its creator
  MCreatorFunction toolCreator;
  const MTypeId* typeId;  // nodes
  MInitializeFunction initialize;
  MPxNode::Type nodeType;
  const MString* classification;  // locator nodes and draw overrides; the node unit's own string
  const MString* registrant;      // draw overrides
  MHWRender::MDrawRegistry::DrawOverrideCreator overrideCreator;
  const char* registerFailure;  // the texts perror prints when the call fails
  const char* deregisterFailure;
};

constexpr RegistrationRow command(const char* name, MCreatorFunction creator, MCreateSyntaxFunction syntax,
                                  const char* registerFailure, const char* deregisterFailure) {
  return {RowKind::Command, name, creator, syntax, nullptr, nullptr, nullptr, nullptr, MPxNode::kDependNode,
          nullptr, nullptr, nullptr, registerFailure, deregisterFailure};
}

constexpr RegistrationRow toolContext(const char* name, MCreatorFunction creator, const char* toolName,
                                      MCreatorFunction toolCreator, const char* registerFailure,
                                      const char* deregisterFailure) {
  return {RowKind::ToolContext, name, creator, nullptr, toolName, toolCreator, nullptr, nullptr,
          MPxNode::kDependNode, nullptr, nullptr, nullptr, registerFailure, deregisterFailure};
}

constexpr RegistrationRow locatorNode(const char* name, const MTypeId& typeId, MCreatorFunction creator,
                                      MInitializeFunction initialize, const MString& classification,
                                      const char* registerFailure, const char* deregisterFailure) {
  return {RowKind::Node, name, creator, nullptr, nullptr, nullptr, &typeId, initialize, MPxNode::kLocatorNode,
          &classification, nullptr, nullptr, registerFailure, deregisterFailure};
}

constexpr RegistrationRow dependNode(const char* name, const MTypeId& typeId, MCreatorFunction creator,
                                     MInitializeFunction initialize, const char* registerFailure,
                                     const char* deregisterFailure) {
  return {RowKind::Node, name, creator, nullptr, nullptr, nullptr, &typeId, initialize, MPxNode::kDependNode,
          nullptr, nullptr, nullptr, registerFailure, deregisterFailure};
}

constexpr RegistrationRow drawOverride(const MString& classification, const MString& registrant,
                                       MHWRender::MDrawRegistry::DrawOverrideCreator creator,
                                       const char* registerFailure, const char* deregisterFailure) {
  return {RowKind::DrawOverride, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
          MPxNode::kDependNode, &classification, &registrant, creator, registerFailure, deregisterFailure};
}

// In registration order; unload walks it backwards. A row not built yet is marked "to come" where it
// belongs. Draw overrides exist only for hosts from API 201400 on.
const RegistrationRow kRegistrationTable[] = {
    command("ktSelectCmd", SelectCmd::creator, SelectCmd::newSyntax, "registerCommand", "deregisterCommand"),
    command("ktESmoothCmd", turboSmoothCmd::creator, turboSmoothCmd::newSyntax, "registerCommand", "deregisterCommand"),
    command("ktMakePlanarCmd", makePlanarCmd::creator, addUVNodeMessageCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("ktCircleVertsCmd", circleVertsCmd::creator, addUVNodeMessageCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("ktStraightenCmd", straightenCmd::creator, straightenCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("ktMergeVerts", mergeVertsCmd::creator, mergeVertsCmd::newSyntax, "merge verts command failed to register",
            "deregisterCommand"),
    toolContext("modelingContext", modelingContextCmd::creator, "modelingContextCmd", modelingContextToolCmd::creator,
                "modeling context failed to register", "deregisterContextCommand failed"),
    command("ktSetCommands", setCommands::creator, setCommands::newSyntax, "set commands command failed to register",
            "deregisterCommand"),
    locatorNode("drawLocator", drawLocator::id, drawLocator::creator, drawLocator::initialize,
                drawLocator::drawDbClassification, "error registering draw locator", "deregisterLocator"),
#if LOOM_API_VERSION >= 201400
    drawOverride(drawLocator::drawDbClassification, drawLocator::drawRegistrantId, DrawLocatorDrawOverride::creator,
                 "registerDrawOverrideCreator", "deregisterDrawOverrideCreator"),
#endif
    locatorNode("pinLocator", pinLocator::id, pinLocator::creator, pinLocator::initialize,
                pinLocator::drawDbClassification, "error registering pin locator", "deregisterLocator"),
#if LOOM_API_VERSION >= 201400
    drawOverride(pinLocator::drawDbClassification, pinLocator::drawRegistrantId, pinLocatorDrawOverride::creator,
                 "registerDrawOverrideCreator", "deregisterUVOverrideCreator"),
#endif
    dependNode("uvEditNode", uvEditNode::id, uvEditNode::creator, uvEditNode::initialize, "uvEditNode failed to register",
               "deregisterLocator"),
    locatorNode("quadDrawLocator", quadDrawLocator::id, quadDrawLocator::creator, quadDrawLocator::initialize,
                quadDrawLocator::drawDbClassification, "quadDrawLocator failed to register", "deregisterLocator"),
#if LOOM_API_VERSION >= 201400
    drawOverride(quadDrawLocator::drawDbClassification, quadDrawLocator::drawRegistrantId,
                 quadDrawLocatorDrawOverride::creator, "registerDrawOverrideCreator", "deregisterUVOverrideCreator"),
#endif
    toolContext("quadDrawContext", quadDrawContextCmd::creator, "quadDrawContextCmd", quadDrawContextToolCmd::creator,
                "quadDraw context failed to register", "deregisterContextCommand failed"),
    command("ktSnapVertsToAxis", snapVertsToAxisCmd::creator, addUVNodeMessageCmd::newSyntax,
            "snap verts to axis command failed to register", "deregisterCommand"),
    command("ktTransferTopology", topologyTransferCmd::creator, topologyTransferCmd::newSyntax,
            "topology transfer command failed to register", "deregisterCommand"),
    toolContext("uvSelectContext", uvSelectContextCmd::creator, "uvSelectContextCmd", uvSelectContextToolCmd::creator,
                "uv select context failed to register", "deregisterContextCommand failed"),
    locatorNode("uvSelectionLocator", uvSelectLocator::id, uvSelectLocator::creator, uvSelectLocator::initialize,
                uvSelectLocator::drawDbClassification, "error uvSelectionLocator draw locator", "deregisterLocator"),
#if LOOM_API_VERSION >= 201400
    drawOverride(uvSelectLocator::drawDbClassification, uvSelectLocator::drawRegistrantId,
                 UVLocatorDrawOverride::creator, "registerDrawOverrideCreator", "deregisterUVOverrideCreator"),
#endif
    command("ktAutoUnwrap", autoUnwrapCmd::creator, autoUnwrapCmd::newSyntax, "auto unwrap command failed to register",
            "deregisterCommand"),
    command("ktTransferVertexNormals", transferVertexNormalsCmd::creator, topologyTransferCmd::newSyntax,
            "transfer Vertex Normals command failed to register", "deregisterCommand"),
    command("ktLoadUvObjectForMarking", loadUvObjectCmd::creator, loadUvObjectCmd::newSyntax,
            "load uv object for marking command failed to register", "deregisterCommand"),
    command("uvRatio", uvRatioCmd::creator, uvRatioCmd::newSyntax, "uv ratio command failed to register",
            "deregisterCommand"),
    command("ktPinVertsCmd", pinVertsCmd::creator, pinVertsCmd::newSyntax, "ktPinVertsCmd command failed to register",
            "deregisterCommand"),
    command("ktMarkUVInformation", markUVInformationCmd::creator, markUVInformationCmd::newSyntax,
            "mark uv information command failed to register", "deregisterCommand"),
    command("ktBuildUVObject", buildUVObjectCmd::creator, nullptr, "buildUVObjectCmd command failed to register",
            "deregisterCommand"),
    toolContext("baseBrushContext", baseBrushContextCmd::creator, "baseBrushContextCmd", baseBrushContextToolCmd::creator,
                "move brush context failed to register", "baseBrushContext failed"),
    toolContext("standardSculptBrushContext", standardBrushContextCmd::creator, "standardBrushContextCmd",
                baseBrushContextToolCmd::creator, "standard brush context failed to register",
                "standardSculptBrushContext failed"),
    toolContext("tweakUvBrushContext", tweakUvBrushContextCmd::creator, "tweakUvBrushContextCmd",
                baseBrushContextToolCmd::creator, "tweak uv brush context failed to register",
                "tweakUvBrushContext failed"),
    toolContext("moveRotateScaleUVBrushContext", moveRotateScaleUVBrushContextCmd::creator,
                "moveRotateScaleUVBrushContextCmd", baseBrushContextToolCmd::creator,
                "tweak uv brush context failed to register", "tweakUvBrushContext failed"),
    command("ktTweakUVVerts", tweakUVVertsCmd::creator, tweakUVVertsCmd::newSyntax, "ktTweakUVVertscommand failed to register",
            "ktTweakUVVerts failed"),
    dependNode("ktModifyUvsNode", modifyUVNode::id, modifyUVNode::creator, modifyUVNode::initialize,
               "ktModifyUvsNode failed to register", "deregisterNode"),
    command("scaleMoveSewCmd", scaleMoveAndSew::creator, addUVNodeMessageCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("addUVNodeMessageCmd", addUVNodeMessageCmd::creator, addUVNodeMessageCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("uvRatioCmd", uvRatioTweakCmd::creator, uvRatioTweakCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
    command("projectMeshOnMeshCmd", projectMeshOnMeshCmd::creator, projectMeshOnMeshCmd::newSyntax, "registerCommand",
            "deregisterCommand"),
};

constexpr std::size_t kRowCount = sizeof(kRegistrationTable) / sizeof(kRegistrationTable[0]);

// Which rows are registered now. Unload deregisters only these: a tool context that failed to register
// (the load goes on without it) cannot be deregistered, and neither can a row that an earlier, failed
// unload already removed; either would otherwise stop every later unload, so the plug-in could never go.
bool rowRegistered[kRowCount] = {};

MStatus registerRow(MFnPlugin& plugin, const RegistrationRow& row) {
  switch (row.kind) {
    case RowKind::Command:
      return plugin.registerCommand(row.name, row.creator, row.syntax);
    case RowKind::ToolContext:
      return plugin.registerContextCommand(row.name, row.creator, row.toolName, row.toolCreator);
    case RowKind::Node:
      return plugin.registerNode(row.name, *row.typeId, row.creator, row.initialize, row.nodeType, row.classification);
    case RowKind::DrawOverride:
      return MHWRender::MDrawRegistry::registerDrawOverrideCreator(*row.classification, *row.registrant,
                                                                   row.overrideCreator);
  }
  return MS::kFailure;
}

MStatus deregisterRow(MFnPlugin& plugin, const RegistrationRow& row) {
  switch (row.kind) {
    case RowKind::Command:
      return plugin.deregisterCommand(row.name);
    case RowKind::ToolContext:
      return plugin.deregisterContextCommand(row.name, row.toolName);
    case RowKind::Node:
      return plugin.deregisterNode(*row.typeId);
    case RowKind::DrawOverride:
      return MHWRender::MDrawRegistry::deregisterDrawOverrideCreator(*row.classification, *row.registrant);
  }
  return MS::kFailure;
}

// Deregisters every row still registered, last first, printing each failure. stopAtFailure: the unload's
// rule (the first failure ends it, the rows before it stay); otherwise every row is tried.
MStatus deregisterRows(MFnPlugin& plugin, bool stopAtFailure) {
  MStatus result;
  for (std::size_t i = kRowCount; i-- > 0;) {
    if (!rowRegistered[i]) continue;
    const RegistrationRow& row = kRegistrationTable[i];
    const MStatus status = deregisterRow(plugin, row);
    if (!status) {
      status.perror(row.deregisterFailure);
      result = status;
      if (stopAtFailure) return result;
      continue;
    }
    rowRegistered[i] = false;
  }
  return result;
}

// A load that fails takes back what it registered and the tablet contexts it opened, so that the plug-in
// is not left half there: such leftovers make every later load fail at its first row while the host says
// the plug-in is not loaded. The failure is returned as it was.
MStatus abandonLoad(MFnPlugin& plugin, const MStatus& failure) {
  deregisterRows(plugin, false);
  tabletManager::instance().closeAllContexts();
  return failure;
}

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  moduleInstance = instance;
  return TRUE;
}

PLUGIN_EXPORT MStatus initializePlugin(MObject obj) {
  setToolSettingDefaults();
  MGlobal::executeCommand("source kt_loom_work_ui", false, false);

  // Without an answer (no script, no procedure) the preset stands and the check runs.
  int checkUpdates = 1;
  MGlobal::executeCommand("shouldCheckForUpdatesOnLoad_ZENK_Proc", checkUpdates, false, false);
  if (checkUpdates == 1) checkForUpdates(false);

  // Without a main window the tablet layer is handed what the host returned and stays off.
  MStatus shellStatus;
  const HWND mainWindow = M3dView::applicationShell(&shellStatus);
  if (!shellStatus) MGlobal::displayInfo("cannot get hwnd ");
  tabletManager::instance().initialize(mainWindow, false);

  MFnPlugin plugin(obj, "Korvane", "2008", "Any");
  pluginLoadPath = plugin.loadPath();

  for (bool& registered : rowRegistered) registered = false;
  MStatus status;
  for (std::size_t i = 0; i < kRowCount; ++i) {
    const RegistrationRow& row = kRegistrationTable[i];
    status = registerRow(plugin, row);
    if (!status) {
      status.perror(row.registerFailure);
      if (row.kind != RowKind::ToolContext) return abandonLoad(plugin, status);
      continue;
    }
    rowRegistered[i] = true;
  }

  status = plugin.registerUI("kt_loom_work_ui", "kt_loom_work_delete_UI", "", "");
  if (!status) {
    status.perror("registerUIScripts");
    return abandonLoad(plugin, status);
  }
  return status;
}

PLUGIN_EXPORT MStatus uninitializePlugin(MObject obj) {
  MFnPlugin plugin(obj, "Unknown", "Unknown", "Any");
  // The first failure stops the unload; the rows before it stay registered, and a later unload goes on
  // from there.
  const MStatus status = deregisterRows(plugin, true);
  if (!status) return status;
  // The tablet's contexts belong to the loaded plug-in: a reload opens its own.
  tabletManager::instance().closeAllContexts();
  // The live UV links end with the plug-in: their callbacks would otherwise run code of an unloaded
  // library at the next edit of a proxy.
  uvLinkRegistry::releaseAll();
  return status;
}
