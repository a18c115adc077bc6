#include "meshtools/turboSmoothCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MDagModifier.h>
#include <maya/MDoubleArray.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MString.h>
#include <maya/MUintArray.h>

#include "core/melText.h"

namespace {

const char* const kDivisionsFlag = "nd";
const char* const kSmoothObjectsSet = "ktTSmoothObjectsSet";
// Past this crease value an edge stays sharp through every level the first smoothing makes.
constexpr double kHardCrease = 10.0;
const char* const kSmoothFlags = " -c 1 -kb 1 -ksb 1 -khe 0 -kt 1 -kmb 1 -suv 1 -peh 0 -sl 1 -dpe 1 -ps 0.1 -ro 1";

// Host commands run with echo and undo off: this command undoes its own work.
MStatus run(const MString& command) { return MGlobal::executeCommand(command, false, false); }

void selectOnly(const MDagPath& path) {
  MSelectionList only;
  only.add(path);
  MGlobal::setActiveSelectionList(only);
}

MPlug plugOf(const MDagPath& path, const char* name) {
  MStatus status;
  const MFnDagNode node(path);
  MPlug plug = node.findPlug(name, true, &status);
  return status ? plug : MPlug();
}

bool holdsMesh(MDagPath path) { return path.extendToShape() && path.node().hasFn(MFn::kMesh); }

void deleteObject(const MDagPath& path) {
  MDagModifier modifier;
  if (modifier.deleteNode(path.node())) modifier.doIt();
}

}  // namespace

turboSmoothCmd::~turboSmoothCmd() = default;

void* turboSmoothCmd::creator() { return new turboSmoothCmd(); }

MSyntax turboSmoothCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kDivisionsFlag, "numDiv", MSyntax::kLong);
  return syntax;
}

bool turboSmoothCmd::isUndoable() const { return true; }

MStatus turboSmoothCmd::doIt(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  if (!status) return status;
  if (db.isFlagSet(kDivisionsFlag)) {
    status = db.getFlagArgument(kDivisionsFlag, 0, divisions_);
    if (!status) {
      status.perror("could not parse message componentIDFlag");
      return status;
    }
  }
  MGlobal::getActiveSelectionList(selection_);
  MSelectionList hilite;
  MGlobal::getHiliteList(hilite);
  selection_.merge(hilite);
  if (selection_.length() == 0) return MS::kFailure;
  return redoIt();
}

// A failure part way takes back the copies made so far and shows their sources again, so that a command
// the undo queue never holds leaves nothing behind.
MStatus turboSmoothCmd::redoIt() {
  sourceObjects_.clear();
  copies_.clear();
  wasIntermediate_.clear();
  run("setToolTo selectSuperContext");
  for (unsigned int i = 0; i < selection_.length(); ++i) {
    MDagPath path;
    MObject component;
    if (!selection_.getDagPath(i, path, component) || !component.isNull() || !path.node().hasFn(MFn::kTransform))
      continue;
    // A transform without a mesh has nothing to smooth; it is not hidden either.
    if (!holdsMesh(path)) {
      MGlobal::displayWarning("ktESmoothCmd: " + path.partialPathName() + " holds no mesh and is left as it is");
      continue;
    }
    const MStatus status = smoothCopyOf(path);
    if (!status) {
      takeBack();
      MGlobal::setActiveSelectionList(selection_);
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus turboSmoothCmd::smoothCopyOf(const MDagPath& source) {
  selectOnly(source);
  MStatus status = run("duplicate");
  MSelectionList duplicated;
  MGlobal::getActiveSelectionList(duplicated);
  MDagPath copy;
  if (!status || duplicated.length() == 0 || !duplicated.getDagPath(0, copy)) {
    MGlobal::displayError("ktESmoothCmd: " + source.partialPathName() + " could not be duplicated");
    return MS::kFailure;
  }

  MPlug intermediate = plugOf(source, "intermediateObject");
  if (intermediate.isNull()) {
    MGlobal::displayError("cannot find intermediateObject plug");
    deleteObject(copy);
    return MS::kFailure;
  }
  wasIntermediate_.push_back(intermediate.asBool());
  intermediate.setBool(true);
  sourceObjects_.push_back(source);
  copies_.push_back(copy);

  status = smoothCopy(copy);
  MGlobal::clearSelectionList();
  return status;
}

// Hard edges are creased through the first smoothing so that they keep their line; the last level is made
// without the creases, so that the sharp lines round off a little.
MStatus turboSmoothCmd::smoothCopy(const MDagPath& copy) const {
  MUintArray hard;
  for (MItMeshEdge edge(copy); !edge.isDone(); edge.next())
    if (!edge.isSmooth()) hard.append(static_cast<unsigned int>(edge.index()));
  selectOnly(copy);
  MFnMesh meshFn(copy);
  MStatus status = meshFn.setCreaseEdges(hard, MDoubleArray(hard.length(), kHardCrease));
  if (!status) return status;
  status = run(MString("polySmooth -mth 0 -dv ") + static_cast<double>(divisions_ + 1) + kSmoothFlags);
  if (!status) return status;
  // The smoothing left history on the copy, and an edit of a mesh with history lasts only until that
  // history is evaluated again, as the next smoothing does: the creases are cleared on the baked mesh.
  status = run("delete -ch ");
  if (!status) return status;

  MUintArray creased;
  MDoubleArray values;
  meshFn.getCreaseEdges(creased, values);
  status = meshFn.setCreaseEdges(creased, MDoubleArray(creased.length(), 0.0));
  if (!status) return status;
  selectOnly(copy);
  status = run(MString("polySmooth -mth 0 -dv 1") + kSmoothFlags);
  if (!status) return status;
  return run("delete -ch ");
}

void turboSmoothCmd::takeBack() {
  for (const MDagPath& copy : copies_) {
    if (!copy.isValid()) continue;
    run("delete -ch " + melText::quoted(copy.fullPathName()));
    deleteObject(copy);
  }
  for (std::size_t k = 0; k < sourceObjects_.size(); ++k) {
    const MDagPath& source = sourceObjects_[k];
    if (!source.isValid()) continue;
    MPlug intermediate = plugOf(source, "intermediateObject");
    if (intermediate.isNull()) {
      MGlobal::displayError("cannot find intermediateObject plug");
      continue;
    }
    intermediate.setBool(wasIntermediate_[k]);
  }
}

MStatus turboSmoothCmd::undoIt() {
  run("setToolTo selectSuperContext");
  takeBack();
  // The interface script keeps the sources it smoothed in a set, to show them again later.
  int setExists = 0;
  MGlobal::executeCommand(MString("objExists ") + melText::quoted(kSmoothObjectsSet), setExists, false, false);
  if (setExists == 1) {
    for (const MDagPath& source : sourceObjects_)
      if (source.isValid())
        run(MString("sets -rm ") + melText::quoted(kSmoothObjectsSet) + " " + melText::quoted(source.fullPathName()));
  }
  MGlobal::setActiveSelectionList(selection_);
  return MS::kSuccess;
}
