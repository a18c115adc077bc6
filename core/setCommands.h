// ktSetCommands: the interface script's one door into the plug-in. Its flag -ms/-mset names an action:
// "storeValues" copies the script's controls into toolSettings, "setSlideDag" loads the slide surface
// named in the slide text field; "setPinValues" and "unPinValues" store and take back pins without their
// display, "buildUVObject" lays the selected meshes' UVs out as flat meshes, "markEdges", "unMarkEdges",
// "setAncorPoint" and "removeAncorPoint" mark or unmark the selected edges as seams and the selected
// vertices as anchors (each one undoable step), "customFrame" frames the camera on the surface under the
// cursor and "checkForUpdates" asks the maker's site for a newer version.
// An unknown or missing action does nothing. The command is not undoable, and reports success whatever
// the action did: each action speaks through its own messages.
#pragma once

#include <maya/MArgList.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

class setCommands : public MPxCommand {
 public:
  static void* creator();
  static MSyntax newSyntax();

  MStatus doIt(const MArgList& args) override;
  bool isUndoable() const override;

  // Reads the flag's string into the action (left empty when the flag is absent).
  MStatus parseArgs(const MArgList& args);

  // For each of the two windows that exists, its controls' values into toolSettings; a window that does
  // not exist leaves its settings as they are.
  static void storeValues();
  // The slide text field names the surface to slide on; its placeholder (or nothing) means the stroked
  // mesh itself, and turns sliding off.
  static void setSlideDag();
  // Frees the ray-cast accelerator cached on the current slide surface, if it has one.
  static void freeSlideAccelerator();

  // Adds the selected vertices of the one selected mesh to its stored pins (shown by no locator).
  static void setPinValues();
  // Takes the stored pins off every hilited mesh and selects those vertices.
  static void unPinValues();
  // Writes the world positions of all stored pins into the drawLocator "ktLoomWorksDrawPinLocator", when
  // the scene has one.
  static void refreshPinDisplay();
  // A UV polygon object for each selected mesh that no UV edit node drives.
  static void buildUVObject();
  // Moves the active camera so that the surface point under the cursor becomes its centre of interest.
  static void customFrame();

 private:
  MString action_;
};
