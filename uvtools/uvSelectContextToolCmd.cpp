/*
 * Undo record of one select gesture. The context sets the before and after selections, then
 * finalize records the command under its command string. doIt and redoIt put back the after
 * selection and undoIt the before one, each through restore, which also refreshes the
 * stored-selection attributes.
 */
#include "uvtools/uvSelectContextToolCmd.h"

#include <maya/MGlobal.h>
#include <maya/MString.h>

#include "core/melText.h"
#include "core/polyHelper.h"

uvSelectContextToolCmd::uvSelectContextToolCmd() { setCommandString("uvSelectContextToolCmd"); }

uvSelectContextToolCmd::~uvSelectContextToolCmd() = default;

void* uvSelectContextToolCmd::creator() { return new uvSelectContextToolCmd(); }

// doIt ignores its arguments and replays the after selection set by the context.
MStatus uvSelectContextToolCmd::doIt(const MArgList& /*args*/) { return redoIt(); }

MStatus uvSelectContextToolCmd::redoIt() {
  restore(selectionAfter);
  return MS::kSuccess;
}

MStatus uvSelectContextToolCmd::undoIt() {
  restore(selectionBefore);
  return MS::kSuccess;
}

bool uvSelectContextToolCmd::isUndoable() const { return true; }

MStatus uvSelectContextToolCmd::finalize() {
  MArgList command;
  // Only the command name is recorded; the selections live in the object, not in arguments.
  command.addArg(commandString());
  return doFinalize(command);
}

MStatus uvSelectContextToolCmd::setSelectionBefore(const MSelectionList& list) {
  selectionBefore = list;
  return MS::kSuccess;
}

MStatus uvSelectContextToolCmd::setSelectionAfter(const MSelectionList& list) {
  selectionAfter = list;
  return MS::kSuccess;
}

void uvSelectContextToolCmd::restore(const MSelectionList& selection) {
  MGlobal::setActiveSelectionList(selection, MGlobal::kReplaceList);
  // The stored selection is what the display nodes draw: it follows the selection only while the tool that
  // shows it is current (leaving the tool emptied it).
  polyHelper::clearStoredSelection(selectionAfter);
  MString context;
  MGlobal::executeCommand("currentCtx", context, false, false);
  MString title;
  MGlobal::executeCommand("contextInfo -t " + melText::quoted(context), title, false, false);
  // The title must equal the one toolOnSetup sets; under any other current tool the attributes
  // stay cleared.
  if (title != "Uv Select Tool") return;
  polyHelper::storeEdgeSelection();
  polyHelper::storeVertexSelection();
}
