// ktSetCommands: the interface script's one door into the plug-in. Its flag -ms/-mset names an action:
// "storeValues" copies the script's controls into toolSettings, "setSlideDag" loads the slide surface
// named in the slide text field; the other actions are added beside them. An unknown or missing action
// does nothing. The command is not undoable: it changes settings, not the scene.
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

 private:
  MString action_;
};
