// ktPinVertsCmd: pins the selected vertices of one mesh (-pb/-pinBool true) or unpins them (false, or no
// flag), so that the smoothing and grab strokes leave them in place. The pins are the mesh shape's
// integer-array attribute ktPinnedVertexArray (ktparr), saved with the scene; a pinLocator named
// "ktPinnedLocator", made when the mesh has none and not saved, shows them, and the strokes hold the pins
// only while it is connected. Unpinning the last pin removes the attribute and the locator. Undoable.
#pragma once

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxCommand.h>
#include <maya/MSelectionList.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class pinVertsCmd : public MPxCommand {
 public:
  pinVertsCmd();
  ~pinVertsCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  static MSyntax newSyntax();

  MStatus parseArgs(const MArgList& args);

  // --- The pinned-vertex attribute, for every writer of it ----------------------------------------------
  // Adds ktPinnedVertexArray to the node and answers its plug (null, after the message, when it cannot be
  // found afterwards).
  static MPlug addPinnedAttribute(MFnDependencyNode& node);
  // Stores ids as the plug's integer-array value.
  static void writePinnedIds(MPlug& plug, const MIntArray& ids);
  // The ids the plug holds (none when it holds no integer array).
  static MIntArray readPinnedIds(const MPlug& plug);
  // True when the mesh shape's ktPinnedVertexArray is connected to a pinLocator (the path is extended
  // to its shape).
  static bool hasPinLocator(MDagPath& mesh);
  // The transform of the pinLocator connected to the mesh's ktPinnedVertexArray, or a null object; a
  // connection to a node of another type is reported.
  static MObject findPinLocator(MDagPath& mesh);

 private:
  bool findPinnedPlug();
  void createPinnedAttribute();
  void removePinnedAttribute();
  void writeIds(const MIntArray& ids);
  // Removes the attribute and deletes the locator that shows it; false (after the message) without one.
  bool removePinsWithTheirLocator();
  void createPinLocator();

  MSelectionList selection_;  // the active selection at doIt, put back by undoIt
  MDagPath meshPath_;         // the selected vertices' mesh
  MIntArray newIds_;          // the ids to store
  MIntArray oldIds_;          // the ids stored before (when the attribute existed)
  MPlug pinnedPlug_;          // the mesh's ktparr
  bool pin_;
  bool hadAttribute_;
  bool locatorExisted_;
};
