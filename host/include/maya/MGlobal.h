#pragma once
// MGlobal: the host's global functions, as static members.
//
// Each concern is defined in its own file under host/src (messages in core/MGlobal_messages.cpp); add new
// declarations to the section of their concern.

#include <maya/MSelectionMask.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypes.h>

class MCommandResult;
class MDagPath;
class MDoubleArray;
class MIntArray;
class MObject;
class MSelectionList;
class MStringArray;

class MGlobal {
 public:
  enum MayaState {
    kBaseUIMode,   // no graphical interface, prompt-driven
    kInteractive,  // the full interface
    kBatch,        // no interface, running a script or file
    kLibraryApp,   // a standalone program linking the host's libraries
  };

  enum ListAdjustment {
    kReplaceList,
    kXORWithList,
    kAddToList,
    kRemoveFromList,
    kAddToHeadOfList,
  };

  enum MSelectionMode {
    kSelectObjectMode,
    kSelectComponentMode,
    kSelectRootMode,
    kSelectLeafMode,
    kSelectTemplateMode,
  };

  // --- Application state -------------------------------------------------------------------------------
  // The headless host runs as kBatch unless the host program sets another state.
  static MayaState mayaState(MStatus* status = NULL);

  // --- Messages (to the script editor's output and the host's message log) -----------------------------
  static void displayInfo(const MString& message);
  static void displayWarning(const MString& message);
  static void displayError(const MString& message);

  // --- Commands (cmd/MGlobal_commands.cpp) -------------------------------------------------------------
  // Runs MEL text. `displayEnabled` echoes the text (and its result) to the message log; `undoEnabled`
  // records the undoable commands it runs on the undo queue, each as a step of its own unless an undo
  // chunk is open. A failure (an unknown command, a bad argument, a failed command, a result that does not
  // convert to the form asked for) returns a failed status and leaves `result` as it was.
  static MStatus executeCommand(const MString& command, bool displayEnabled = false, bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MCommandResult& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, int& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MIntArray& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, double& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MDoubleArray& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MStringArray& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MStatus executeCommand(const MString& command, MString& result, bool displayEnabled = false,
                                bool undoEnabled = false);
  static MString executeCommandStringResult(const MString& command, bool displayEnabled = false,
                                            bool undoEnabled = false, MStatus* status = NULL);
  // Queued; the host's idle loop runs it later with undo on.
  static MStatus executeCommandOnIdle(const MString& command, bool displayEnabled = false);
  static MStatus sourceFile(const MString& fileName);
  // True while the undo queue is undoing (redoing) a step.
  static bool isUndoing();
  static bool isRedoing();

  // --- Selection (api/MGlobal_selection.cpp) -------------------------------------------------------------
  // The active selection keeps the order things were selected in and one item per object and component
  // kind (components are merged). Items whose node left the scene drop out. Every change fires the event
  // "SelectionChanged"; changes of the select mode or of a mask fire "SelectTypeChanged". None of these is
  // recorded for undo.
  static MStatus getActiveSelectionList(MSelectionList& dest, bool orderedSelectionIfAvailable = false);
  static MStatus setActiveSelectionList(const MSelectionList& src, ListAdjustment adjustment = kReplaceList);
  static MStatus getHiliteList(MSelectionList& dest);
  static MStatus setHiliteList(const MSelectionList& src, ListAdjustment adjustment = kReplaceList);
  // Names as MSelectionList::add takes them; a name that matches nothing fails and changes nothing.
  static MStatus selectByName(const MString& name, ListAdjustment adjustment = kAddToList);
  static MStatus unselectByName(const MString& name);
  static MStatus select(const MObject& object, ListAdjustment adjustment = kAddToList);
  static MStatus select(const MDagPath& object, const MObject& component, ListAdjustment adjustment = kAddToList);
  static MStatus unselect(const MObject& object);
  static MStatus unselect(const MDagPath& object, const MObject& component);
  static MStatus clearSelectionList();
  // Selects the object under a pixel of the active view (view coordinates, y upwards): the nearest mesh
  // the pixel's ray hits, or with the wireframe method also one whose edge passes within a few pixels.
  // Nothing there and kReplaceList empties the selection. Defined by the view layer.
  enum MSelectionMethod { kSurfaceSelectMethod, kWireframeSelectMethod };
  static MStatus selectFromScreen(const short& x_pos, const short& y_pos, ListAdjustment listAdjustment = kAddToList,
                                  MSelectionMethod selectMethod = kSurfaceSelectMethod);
  static bool isSelected(const MObject& object, MStatus* status = NULL);

  static MSelectionMode selectionMode(MStatus* status = NULL);
  static MStatus setSelectionMode(MSelectionMode mode);
  static MSelectionMask objectSelectionMask(MStatus* status = NULL);
  static MStatus setObjectSelectionMask(const MSelectionMask& mask);
  static MSelectionMask componentSelectionMask(MStatus* status = NULL);
  static MStatus setComponentSelectionMask(const MSelectionMask& mask);

  // --- Nodes (api/MGlobal_nodes.cpp) ----------------------------------------------------------------------
  // Deletes the node with the DAG nodes below it (a shape that is its transform's only child takes the
  // transform along) and the history that fed only their meshes, as the delete command does, at once and
  // not recorded for undo. Fails for a null or deleted node.
  static MStatus deleteNode(MObject& node);

  MGlobal() = delete;
};
