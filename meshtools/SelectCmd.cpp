/*
 * Implements an undoable command that replaces the selection with edges: border edges of the
 * selected face components, hard edges of the selected meshes, or both. doIt parses the flags,
 * checks that something is selected and that a kind of edge was asked for, then records the active
 * list, hilite list, selection mode and component mask. It gathers the matching edges into
 * edgeSelection_ and hands off to redoIt. redoIt switches to the selection tool, sets the edges as
 * both hilite and active lists, and runs a MEL procedure that puts objectName_ into edge component
 * mode. undoIt puts the recorded state back.
 */
#include "meshtools/SelectCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItSelectionList.h>
#include <maya/MObject.h>

#include "core/melText.h"
#include "core/polyHelper.h"

namespace {

const char* const kBorderEdgeFlag = "be";
const char* const kHardEdgeFlag = "he";

// An empty array adds nothing, so no empty component is listed; merging with an existing entry
// joins border and hard edges of the same mesh into one item.
void addEdges(MSelectionList& list, const MDagPath& mesh, MIntArray& edges) {
  if (edges.length() == 0) return;
  MFnSingleIndexedComponent component;
  MObject object = component.create(MFn::kMeshEdgeComponent);
  component.addElements(edges);
  list.add(mesh, object, true);
}

// The path is taken by value, so extendToShape moves only this copy; a transform whose shape is a
// mesh also counts.
bool isMesh(MDagPath path) { return path.extendToShape() && path.node().hasFn(MFn::kMesh); }

}  // namespace

SelectCmd::~SelectCmd() = default;

void* SelectCmd::creator() { return new SelectCmd(); }

MSyntax SelectCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kBorderEdgeFlag, "borderEdge", MSyntax::kBoolean);
  syntax.addFlag(kHardEdgeFlag, "hardEdge", MSyntax::kBoolean);
  return syntax;
}

bool SelectCmd::isUndoable() const { return true; }

MStatus SelectCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  if (!status) return status;
  if (db.isFlagSet(kBorderEdgeFlag)) {
    status = db.getFlagArgument(kBorderEdgeFlag, 0, borderEdge_);
    if (!status) {
      status.perror("could not parse border edge message set");
      return status;
    }
  }
  if (db.isFlagSet(kHardEdgeFlag)) {
    status = db.getFlagArgument(kHardEdgeFlag, 0, hardEdge_);
    if (!status) {
      status.perror("could not parse hard edge message set");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus SelectCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;
  MGlobal::getActiveSelectionList(selectionBefore_);
  // An empty selection fails before anything is recorded, so nothing changes.
  if (selectionBefore_.length() == 0) return MS::kFailure;
  // Without a kind of edge there is nothing to select, and the selection must not be cleared for it.
  if (!borderEdge_ && !hardEdge_) {
    displayError("ktSelectCmd: give -borderEdge 1 or -hardEdge 1");
    return MS::kFailure;
  }
  // Recorded after the checks and before any edge is gathered, so undo returns to the state from
  // before redoIt.
  MGlobal::getHiliteList(hiliteBefore_);
  modeBefore_ = MGlobal::selectionMode();
  maskBefore_ = MGlobal::componentSelectionMask();

  if (borderEdge_) addBorderEdges();
  if (hardEdge_) addHardEdges();
  // When no edges are found, the command fails without touching the selection.
  if (edgeSelection_.length() == 0) return MS::kFailure;
  // The change itself lives in redoIt, so the first run and a redo take the same path.
  return redoIt();
}

void SelectCmd::addBorderEdges() {
  // The filter visits only face components, so an object selected whole adds no border edges.
  for (MItSelectionList it(selectionBefore_, MFn::kMeshPolygonComponent); !it.isDone(); it.next()) {
    MDagPath mesh;
    MObject component;
    it.getDagPath(mesh, component);
    // Overwritten on each item, so with several meshes the MEL call in redoIt names only the last
    // one.
    objectName_ = mesh.fullPathName();
    MIntArray faces;
    MFnSingleIndexedComponent(component).getElements(faces);
    MIntArray border = polyHelper::getBorderEdges(faces, mesh);
    addEdges(edgeSelection_, mesh, border);
  }
}

// Items that are no meshes (cameras, groups, sets) have no edges to give.
void SelectCmd::addHardEdges() {
  // Walks by index so that whole objects, not just components, are reached.
  for (unsigned int i = 0; i < selectionBefore_.length(); ++i) {
    MDagPath mesh;
    if (!selectionBefore_.getDagPath(i, mesh) || !isMesh(mesh)) continue;
    objectName_ = mesh.fullPathName();
    MIntArray hard;
    for (MItMeshEdge edge(mesh); !edge.isDone(); edge.next())
      if (!edge.isSmooth()) hard.append(edge.index());
    addEdges(edgeSelection_, mesh, hard);
  }
}

MStatus SelectCmd::redoIt() {
  MGlobal::executeCommand("setToolTo selectSuperContext", false, false);
  MGlobal::setHiliteList(edgeSelection_);
  MGlobal::setActiveSelectionList(edgeSelection_);
  // The object path is passed through melText::quoted so that it reaches MEL as one string
  // argument.
  MGlobal::executeCommand("doMenuComponentSelection(" + melText::quoted(objectName_) + ", \"edge\")", false, false);
  return MS::kSuccess;
}

MStatus SelectCmd::undoIt() {
  MGlobal::executeCommand("setToolTo selectSuperContext", false, false);
  // Mode and mask are restored before the lists, undoing the change the edge-mode call made in
  // redoIt.
  MGlobal::setSelectionMode(modeBefore_);
  MGlobal::setComponentSelectionMask(maskBefore_);
  MGlobal::setHiliteList(hiliteBefore_);
  MGlobal::setActiveSelectionList(selectionBefore_);
  return MS::kSuccess;
}
