#include "core/setCommands.h"

#include <initializer_list>

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "core/checkForUpdates.h"
#include "core/melText.h"
#include "core/toolSettings.h"

namespace {

// What the slide text field shows while no surface is loaded: vertices then slide on their own mesh.
const char* const kSlidePlaceholder = "Load Object, or slide on itself";

// The queries run with echo and undo off. A query that fails (a missing window or control) leaves its
// preset: 0 or the empty string.
int queryInt(const char* query, const char* name) {
  int value = 0;
  MGlobal::executeCommand(MString(query) + " " + melText::quoted(name), value, false, false);
  return value;
}

MString queryString(const char* query, const char* name) {
  MString value;
  MGlobal::executeCommand(MString(query) + " " + melText::quoted(name), value, false, false);
  return value;
}

bool windowExists(const char* window) { return queryInt("window -ex", window) == 1; }

// The seam and anchor marks change through their own command, run with undo on so that each click is one
// step of the undo queue even though this command keeps none; it reports its own failures.
void markUvInformation(const char* line) { MGlobal::executeCommand(line, false, true); }

// Sliding off in the settings and in the panel's check box alike.
void turnSlidingOff() {
  toolSettings.enableSlideSoftSelect = false;
  MGlobal::executeCommand("checkBox -e -v 0 " + melText::quoted("enable_slide_soft_select_ZENK_CB"), false, false);
}
bool checkBoxOn(const char* checkBox) { return queryInt("checkBox -q -v", checkBox) != 0; }
int intFieldValue(const char* intField) { return queryInt("intField -q -v", intField); }
bool menuItemChecked(const char* menuItem) { return queryInt("menuItem -q -cb", menuItem) != 0; }

// The position in `buttons` of the button the collection has selected, or `current` when it answers any
// other name (or nothing): an unexpected answer keeps the setting.
int selectedButton(const char* collection, std::initializer_list<const char*> buttons, int current) {
  const MString selected = queryString("radioCollection -q -sl", collection);
  int index = 0;
  for (const char* button : buttons) {
    if (selected == MString(button)) return index;
    ++index;
  }
  return current;
}

void storeModelingValues() {
  toolSettings.multicomp = checkBoxOn("multicomp_ZENK_CB");
  toolSettings.intensity = intFieldValue("intensity_ZENK_IF");
  toolSettings.smoothIntensity = intFieldValue("smoothIntensity_ZENK_IF");
  toolSettings.smoothPush = intFieldValue("smoothPush_ZENK_IF");
  toolSettings.enableSlideSoftSelect = checkBoxOn("enable_slide_soft_select_ZENK_CB");
  // Sliding with no surface loaded (the field shows its placeholder) slides on the stroked mesh itself.
  toolSettings.slideOnItself =
      toolSettings.enableSlideSoftSelect &&
      queryString("textField -q -tx", "add_static_slide_object_ZENK_TF") == MString(kSlidePlaceholder);
  toolSettings.normalDirection = selectedButton(
      "normal_direction_ZENK_RB", {"normal_direction_vertex_ZENK_RB", "normal_direction_camera_ZENK_RB"},
      toolSettings.normalDirection);
  toolSettings.mirror = checkBoxOn("mirror_ZENK_CB");
  toolSettings.lockAxis = checkBoxOn("lockAxis_ZENK_CB");
  toolSettings.lockXAxis = checkBoxOn("lockXAxis_ZENK_CB");
  toolSettings.lockYAxis = checkBoxOn("lockYAxis_ZENK_CB");
  toolSettings.lockZAxis = checkBoxOn("lockZAxis_ZENK_CB");
  toolSettings.mirrorAxis = selectedButton("mirror_ZENK_RB", {"mirrorX_ZENK_RB", "mirrorY_ZENK_RB", "mirrorZ_ZENK_RB"},
                                           toolSettings.mirrorAxis);
  toolSettings.ignoreQuadDrawBackface = checkBoxOn("ignoreQuadDrawBackface_ZENK_CB");
  // Any answer but the loop-segment button, a failed query included, means the shortest path.
  toolSettings.dragSelectTypeNormal =
      queryString("radioCollection -q -sl", "dragSelectType_ZENK_RB") == MString("dragSelectTypeNormal_ZENK_RB");
  toolSettings.mirrorSpace = selectedButton("mirrorSpace_ZENK_RB", {"objectSpace_ZENK_RB", "worldSpace_ZENK_RB"},
                                            toolSettings.mirrorSpace);
}

void storeUvValues() {
  toolSettings.smoothUvIntensity = intFieldValue("smoothUvIntensity_ZENK_IF");
  toolSettings.pinBorderEdges = menuItemChecked("pinBorderEdges_ZENK_MI");
  toolSettings.fullShellCompressionColors = menuItemChecked("fullShellCompressionColors_ZENK_MI");
}

}  // namespace

void* setCommands::creator() { return new setCommands(); }

MSyntax setCommands::newSyntax() {
  MSyntax syntax;
  syntax.addFlag("ms", "mset", MSyntax::kString);
  return syntax;
}

bool setCommands::isUndoable() const { return false; }

MStatus setCommands::parseArgs(const MArgList& args) {
  MStatus status;
  MArgDatabase database(syntax(), args, &status);
  if (status && database.isFlagSet("ms")) status = database.getFlagArgument("ms", 0, action_);
  if (!status) status.perror("could not parse message set");
  return status;
}

MStatus setCommands::doIt(const MArgList& args) {
  const MStatus parsed = parseArgs(args);
  if (!parsed) return parsed;
  // The actions by the flag's value; at most one matches, and any other value does nothing.
  struct Action {
    const char* value;
    void (*run)();
  };
  static const Action kActions[] = {
      {"storeValues", &setCommands::storeValues},
      {"setSlideDag", &setCommands::setSlideDag},
      {"setPinValues", &setCommands::setPinValues},
      {"unPinValues", &setCommands::unPinValues},
      {"buildUVObject", &setCommands::buildUVObject},
      {"setAncorPoint", [] { markUvInformation("ktMarkUVInformation -mv 1"); }},
      {"removeAncorPoint", [] { markUvInformation("ktMarkUVInformation -umv 1"); }},
      {"markEdges", [] { markUvInformation("ktMarkUVInformation -me 1"); }},
      {"unMarkEdges", [] { markUvInformation("ktMarkUVInformation -ume 1"); }},
      {"customFrame", &setCommands::customFrame},
      {"checkForUpdates", [] { checkForUpdates(true); }},
  };
  for (const Action& action : kActions) {
    if (action_ == MString(action.value)) {
      action.run();
      break;
    }
  }
  // The actions report through their own messages; the command itself always succeeds.
  return MS::kSuccess;
}

void setCommands::storeValues() {
  // The two windows are read independently: either may be open without the other.
  if (windowExists("kt_modeling_ui")) storeModelingValues();
  if (windowExists("customUvWindow_ZENK")) storeUvValues();
}

void setCommands::setSlideDag() {
  const MString text = queryString("textField -q -tx", "add_static_slide_object_ZENK_TF");
  if (text.length() != 0 && !(text == MString(kSlidePlaceholder))) {
    // The name goes to the selection list, not into MEL text, so it cannot run anything.
    MSelectionList named;
    if (!named.add(text)) {
      MGlobal::displayError("error finding object " + text + " !");
      // The check box follows, or the panel's next store would turn sliding on again, onto the old surface.
      turnSlidingOff();
      return;
    }
    freeSlideAccelerator();
    MDagPath surface;  // stays empty when the named object is not in the DAG
    named.getDagPath(0, surface);
    slideSurfacePath = surface;
    toolSettings.slideOnItself = false;
    return;
  }
  // No surface named: forget the loaded one and turn sliding off, in the window too.
  freeSlideAccelerator();
  slideSurfacePath = MDagPath();
  turnSlidingOff();
  toolSettings.slideOnItself = false;
}

void setCommands::freeSlideAccelerator() {
  if (!slideSurfacePath.isValid()) return;
  // The surface need not be a mesh: then there is nothing to free.
  MStatus status;
  MFnMesh mesh(slideSurfacePath, &status);
  if (!status) return;
  if (mesh.cachedIntersectionAcceleratorInfo().length() != 0) mesh.freeCachedIntersectionAccelerator();
}
