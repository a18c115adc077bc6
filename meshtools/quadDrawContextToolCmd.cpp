/*
 * Keeps the undo record of one quad draw gesture and writes it into the node. doIt and redoIt
 * write pointsAfter into the node's parr plug, and undoIt writes pointsBefore. The context sets
 * both lists and the node through the setters, then calls finalize, which records the command
 * under its own name with no arguments. The node is held through an MObjectHandle, so restore can
 * tell that it was deleted and then changes nothing.
 */
#include "meshtools/quadDrawContextToolCmd.h"

#include <maya/MFnDependencyNode.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MPlug.h>

quadDrawContextToolCmd::quadDrawContextToolCmd() { setCommandString("quadDrawContextToolCmd"); }

quadDrawContextToolCmd::~quadDrawContextToolCmd() = default;

void* quadDrawContextToolCmd::creator() { return new quadDrawContextToolCmd(); }

MStatus quadDrawContextToolCmd::doIt(const MArgList& /*args*/) { return redoIt(); }

MStatus quadDrawContextToolCmd::redoIt() { return restore(pointsAfter); }

MStatus quadDrawContextToolCmd::undoIt() { return restore(pointsBefore); }

bool quadDrawContextToolCmd::isUndoable() const { return true; }

MStatus quadDrawContextToolCmd::finalize() {
  MArgList command;
  command.addArg(commandString());
  return doFinalize(command);
}

void quadDrawContextToolCmd::setPointsBefore(const MPointArray& points) { pointsBefore = points; }

void quadDrawContextToolCmd::setPointsAfter(const MPointArray& points) { pointsAfter = points; }

void quadDrawContextToolCmd::setLocatorNode(const MObject& node) {
  if (node.isNull()) return;
  locatorNode = node;
  locatorHandle = MObjectHandle(locatorNode);
}

MStatus quadDrawContextToolCmd::restore(const MPointArray& points) {
  // A node deleted since leaves nothing to restore.
  if (!locatorHandle.isValid()) return MS::kSuccess;
  MPlug plug = MFnDependencyNode(locatorNode).findPlug("parr", true, &status);
  if (!status || plug.isNull()) {
    status.perror("cannot find attribute");
    // A findPlug call can succeed and still give a null plug; that case turns into kFailure here
    // instead of being returned as a success.
    return status ? MStatus(MS::kFailure) : status;
  }
  MFnPointArrayData data;
  MObject value = data.create(points, &status);
  if (!status) {
    status.perror("error creating a new MObject from a pointArray");
    return status;
  }
  return plug.setValue(value);
}
