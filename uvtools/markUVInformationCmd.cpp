/*
 * Adds or removes the selected edge or vertex ids in a mesh shape's int-array attribute, undoably.
 * doIt parses four boolean flags and has the setup gather the meshes to prepare. It then records,
 * for each selected shape, its array before and after the change in edges_ or vertices_; a call
 * fills only one of them. redoIt runs the setup before writing the new arrays; undoIt writes the
 * old arrays before undoing the setup, so the attributes are present whenever they are written.
 * Both reset the active selection and clear the stored one.
 */
#include "uvtools/markUVInformationCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MString.h>

#include "core/mathHelper.h"
#include "core/melText.h"
#include "core/polyHelper.h"

namespace {

const char* const kMarkEdgeFlag = "me";
const char* const kUnmarkEdgeFlag = "ume";
const char* const kMarkVertFlag = "mv";
const char* const kUnmarkVertFlag = "umv";

MPlug shapePlug(const MDagPath& shape, const char* name) {
  MStatus status;
  MPlug plug = MFnDependencyNode(shape.node()).findPlug(name, true, &status);
  // A failed lookup becomes a null plug, which callers treat as the shape lacking the array.
  return status ? plug : MPlug();
}

MIntArray plugIds(const MPlug& plug) {
  MObject data;
  // A plug with no data yet reads as an empty array.
  if (plug.getValue(data) && !data.isNull()) return MFnIntArrayData(data).array();
  return MIntArray();
}

// The ids of an item's component, in the order its iterator gives them.
template <typename Iterator>
MIntArray componentIds(const MDagPath& path, MObject& component) {
  MIntArray ids;
  MStatus status;
  // An iterator that cannot be built gives an empty list rather than an error.
  for (Iterator it(path, component, &status); status && !it.isDone(); it.next()) ids.append(it.index());
  return ids;
}

// The title of the current tool context, or "" when it cannot be had.
MString currentContextTitle() {
  MString name;
  // Both MEL calls run without display or undo; a failure leaves the strings empty.
  MGlobal::executeCommand("currentCtx", name, false, false);
  MString title;
  // Quoted so the context name passes as one MEL string argument.
  MGlobal::executeCommand(MString("contextInfo -t ") + melText::quoted(name), title, false, false);
  return title;
}

}  // namespace

// Sets the command text the undo queue keeps for this command.
markUVInformationCmd::markUVInformationCmd() { setCommandString("uvSelectContextToolCmd"); }
markUVInformationCmd::~markUVInformationCmd() = default;

void* markUVInformationCmd::creator() { return new markUVInformationCmd(); }

MSyntax markUVInformationCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kMarkEdgeFlag, "markEdge", MSyntax::kBoolean);
  syntax.addFlag(kUnmarkEdgeFlag, "unMarkEdge", MSyntax::kBoolean);
  syntax.addFlag(kMarkVertFlag, "markVert", MSyntax::kBoolean);
  syntax.addFlag(kUnmarkVertFlag, "unMarkVert", MSyntax::kBoolean);
  return syntax;
}

bool markUVInformationCmd::isUndoable() const { return true; }

MStatus markUVInformationCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  // Each flag is bound to its member by reference, so one loop reads all four; reading stops at
  // the first failure.
  const struct {
    const char* flag;
    bool& value;
  } flags[] = {{kMarkEdgeFlag, markEdges_},
               {kUnmarkEdgeFlag, unmarkEdges_},
               {kMarkVertFlag, markVertices_},
               {kUnmarkVertFlag, unmarkVertices_}};
  for (const auto& f : flags)
    if (status && db.isFlagSet(f.flag)) status = db.getFlagArgument(f.flag, 0, f.value);
  if (!status) status.perror("could not parse message set");
  return status;
}

MStatus markUVInformationCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;
  setup_.collectMeshes(unmarkEdges_ || unmarkVertices_);
  // The chain takes the first true flag in this order, so -me 1 -mv 1 marks edges only; with no
  // true flag the command fails.
  if (markEdges_)
    collect(edges_, MFn::kMeshEdgeComponent, true);
  else if (unmarkEdges_)
    collect(edges_, MFn::kMeshEdgeComponent, false);
  else if (markVertices_)
    collect(vertices_, MFn::kMeshVertComponent, true);
  else if (unmarkVertices_)
    collect(vertices_, MFn::kMeshVertComponent, false);
  else
    return MS::kFailure;
  // A mark that could not be written must not be answered with success and sit on the undo queue: a
  // loaded mesh that lost its array (the setup gives arrays only to meshes it sets up) is refused first.
  if (!arraysWillExist(edges_) || !arraysWillExist(vertices_)) return MS::kFailure;
  // A partial write is undone at once, so a failed doIt leaves the arrays as they were.
  status = redoIt();
  if (!status) undoIt();
  return status;
}

void markUVInformationCmd::collect(markedArrays& part, MFn::Type componentKind, bool mark) {
  MGlobal::getActiveSelectionList(selection_);
  // With nothing selected, part stays empty, arraysWillExist passes and redoIt writes nothing.
  if (selection_.length() == 0) return;
  for (MItSelectionList it(selection_, componentKind); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    if (!it.getDagPath(path, component)) continue;
    MIntArray selected = componentKind == MFn::kMeshEdgeComponent ? componentIds<MItMeshEdge>(path, component)
                                                                   : componentIds<MItMeshVertex>(path, component);
    path.extendToShape();
    const MPlug plug = shapePlug(path, part.attribute);
    MIntArray oldIds, newIds;
    if (!plug.isNull()) {
      oldIds = plugIds(plug);
      if (mark) {
        newIds = oldIds;
        // Selected ids are appended after the old ones: old {2,5} with selected {5,7} gives
        // 2,5,5,7 before sortUnique.
        for (unsigned int i = 0; i < selected.length(); ++i) newIds.append(selected[i]);
        mathHelper::sortUnique(newIds);
      } else {
        newIds = mathHelper::subtractIntArrays(oldIds, selected);
      }
      MStatus status;
      MFnIntArrayData data;
      // The data object is made only as a check; a shape whose array cannot be built is left out
      // of the record.
      data.create(newIds, &status);
      if (!status) {
        status.perror("error creating a new MObject from a intArray");
        continue;
      }
    } else if (mark) {
      // The setup gives the shape its arrays before they are written.
      mathHelper::sortUnique(selected);
      oldIds = newIds = selected;
    } else {
      // Unmarking a shape without the array has nothing to take away, so it is not recorded.
      continue;
    }
    part.paths.push_back(path);
    part.oldIds.push_back(oldIds);
    part.newIds.push_back(newIds);
  }
}

bool markUVInformationCmd::arraysWillExist(const markedArrays& part) const {
  for (const MDagPath& path : part.paths) {
    // A shape that already has the attribute passes; one that lacks it passes only if the setup
    // will prepare it, matched by node.
    if (MFnDependencyNode(path.node()).hasAttribute(part.attribute)) continue;
    bool setUp = false;
    for (const MDagPath& mesh : setup_.meshes()) setUp = setUp || mesh.node() == path.node();
    if (setUp) continue;
    MGlobal::displayError(part.missing);
    return false;
  }
  return true;
}

bool markUVInformationCmd::writeArrays(const markedArrays& part, bool newValues) {
  bool all = true;
  for (std::size_t i = 0; i < part.paths.size(); ++i) {
    MPlug plug = shapePlug(part.paths[i], part.attribute);
    // A missing array is reported and skipped; the others are still written and the call answers
    // false.
    if (plug.isNull()) {
      MGlobal::displayError(part.missing);
      all = false;
      continue;
    }
    MStatus status;
    MFnIntArrayData dataFn;
    MObject data = dataFn.create(newValues ? part.newIds[i] : part.oldIds[i], &status);
    if (!status) {
      status.perror("error creating a new MObject from a intArray");
      all = false;
      continue;
    }
    plug.setValue(data);
  }
  return all;
}

MStatus markUVInformationCmd::redoIt() {
  setup_.redoSetup();
  const bool edgesWritten = writeArrays(edges_, true);
  const bool verticesWritten = writeArrays(vertices_, true);
  // The active selection is emptied after writing; selection_ still holds it for undo.
  MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
  polyHelper::clearStoredSelection(selection_);
  return edgesWritten && verticesWritten ? MS::kSuccess : MS::kFailure;
}

MStatus markUVInformationCmd::undoIt() {
  const bool edgesWritten = writeArrays(edges_, false);
  const bool verticesWritten = writeArrays(vertices_, false);
  setup_.undoSetup();
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  polyHelper::clearStoredSelection(selection_);
  // The stored edge and vertex selections are rebuilt only while the UV select tool is the current
  // context.
  if (currentContextTitle() == "Uv Select Tool") {
    polyHelper::storeEdgeSelection();
    polyHelper::storeVertexSelection();
  }
  return edgesWritten && verticesWritten ? MS::kSuccess : MS::kFailure;
}
