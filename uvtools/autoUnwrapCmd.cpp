/*
 * Unwraps each selected mesh, or the shells of its selected faces, on a temporary copy, then
 * writes the copy's UVs back into the user's mesh. doIt takes the active selection, or the hilite
 * list when nothing is active. It runs processItem on whole meshes first and then on face
 * components, stopping at the first failure. Each item that succeeds adds an entry at the same
 * index to paths_, before_ and after_. Only after every item succeeds does writeSnapshots give
 * each mesh its after_ UVs; undoIt and redoIt later rewrite before_ or after_ through those same
 * indices.
 */
#include "uvtools/autoUnwrapCmd.h"

#include <cmath>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MArgDatabase.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>

#include "core/polyHelper.h"

namespace {

// Short name of the unwrapType string flag; doIt accepts only the values "normal" and "straight".
const char* const kUnwrapTypeFlag = "ut";

// Run over the whole copy after all its shells are done, or after each shell reached from selected
// faces.
const char* const kLayout = "polyLayoutUV -sc 1 -se 0 -rbf 1 -fr 1 -ps 0.2 -l 2";

// Neither echoed nor put on the undo queue, so the chain's steps leave no undo entries of their
// own; this command's own undo restores UVs from its snapshots instead.
void run(const char* command) { MGlobal::executeCommand(command, false, false); }

void select(const MSelectionList& list) { MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList); }

void deselect(const MSelectionList& list) { MGlobal::setActiveSelectionList(list, MGlobal::kRemoveFromList); }

// Whether the active selection is empty (a selection of an empty component selects nothing).
bool nothingSelected() {
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  return active.length() == 0;
}

// Shows the progress shell by shell. A batch session has no views to show it in.
void refreshViews() {
  if (MGlobal::mayaState() == MGlobal::kInteractive) M3dView::active3dView().refresh(true);
}

// A shell whose every edge is a seam (a lone face) has nothing to sew.
void sewSelectedEdges() {
  // An empty selection skips the sew; DeleteHistory then removes the sew's construction history
  // from the copy.
  if (nothingSelected()) return;
  run("performPolyMapSewMove 0");
  run("DeleteHistory");
}

// The ids of an integer-array attribute of the shape that the mesh has now; ids past its current count
// (marks left from before a topology edit) are dropped.
MIntArray markIds(const MDagPath& shape, const char* attribute, int count) {
  MIntArray ids;
  MStatus status;
  // A missing attribute or a failed lookup returns no ids, so an unmarked mesh has no seams or
  // anchors.
  const MPlug plug = MFnDependencyNode(shape.node()).findPlug(attribute, true, &status);
  if (!status || plug.isNull()) return ids;
  MObject data;
  if (!plug.getValue(data) || data.isNull()) return ids;
  const MIntArray stored = MFnIntArrayData(data).array();
  // Example: with count 4 and stored {2, 7, -1}, only 2 is kept.
  for (unsigned int i = 0; i < stored.length(); ++i)
    if (stored[i] >= 0 && stored[i] < count) ids.append(stored[i]);
  return ids;
}

// Lists no empty component: selecting one selects nothing, so a list selects something exactly when it
// is not empty, and the chain can tell without reading the active list back.
MSelectionList componentList(const MDagPath& mesh, MFn::Type kind, MIntArray& ids) {
  MSelectionList list;
  if (ids.length() == 0) return list;
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(kind);
  fn.addElements(ids);
  // Added unmerged, as a single item, so listedIds can read every id back from item 0.
  list.add(mesh, component, false);
  return list;
}

// The ids of the first item of a component list.
MIntArray listedIds(const MSelectionList& list) {
  MIntArray ids;
  MDagPath path;
  MObject component;
  // An empty list or an item without a DAG path gives no ids.
  if (list.length() == 0 || !list.getDagPath(0, path, component)) return ids;
  MFnSingleIndexedComponent(component).getElements(ids);
  return ids;
}

// A flag per edge of the mesh for each seam: made once, for every shell's fill to read.
std::vector<unsigned char> seamFlags(const MDagPath& mesh, const MSelectionList& seams) {
  // Indexed by edge id. Example: 5 edges and seams {1, 3} give {0, 1, 0, 1, 0}; ids outside the
  // edge count are ignored.
  std::vector<unsigned char> flags(static_cast<std::size_t>(MFnMesh(mesh).numEdges()), 0);
  const MIntArray ids = listedIds(seams);
  for (unsigned int k = 0; k < ids.length(); ++k)
    if (ids[k] >= 0 && static_cast<std::size_t>(ids[k]) < flags.size()) flags[static_cast<std::size_t>(ids[k])] = 1;
  return flags;
}

// A single NaN or infinity makes the whole array unfit.
bool finite(const MFloatArray& values) {
  for (unsigned int i = 0; i < values.length(); ++i)
    if (!std::isfinite(values[i])) return false;
  return true;
}

}  // namespace

autoUnwrapCmd::~autoUnwrapCmd() = default;

void* autoUnwrapCmd::creator() { return new autoUnwrapCmd(); }

MSyntax autoUnwrapCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kUnwrapTypeFlag, "unwrapType", MSyntax::kString);
  return syntax;
}

bool autoUnwrapCmd::isUndoable() const { return true; }

MStatus autoUnwrapCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  // Without -ut, unwrapType_ stays empty, so doIt rejects it as neither style.
  if (status && db.isFlagSet(kUnwrapTypeFlag)) status = db.getFlagArgument(kUnwrapTypeFlag, 0, unwrapType_);
  if (!status) status.perror("could not parse message set");
  return status;
}

MStatus autoUnwrapCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;
  if (unwrapType_ != "normal" && unwrapType_ != "straight") return MS::kFailure;
  MSelectionList activeBefore;
  MGlobal::getActiveSelectionList(activeBefore);
  selection_ = activeBefore;
  // Falls back to the hilite list, which holds objects highlighted in component mode.
  if (selection_.length() == 0) {
    MSelectionList hilite;
    MGlobal::getHiliteList(hilite);
    selection_.merge(hilite);
  }
  if (selection_.length() == 0) return MS::kFailure;

  // Everything is worked out on copies first: the user's meshes are written only when every item came
  // through, so that a failure leaves their UVs as they were.
  bool processed = true;
  // Only meshes whose whole object is selected arrive here; face selections are handled by the
  // second loop.
  for (MItSelectionList it(selection_, MFn::kMesh); processed && !it.isDone(); it.next()) {
    MDagPath path;
    if (it.getDagPath(path)) processed = processItem(path, MObject());
  }
  for (MItSelectionList it(selection_, MFn::kMeshPolygonComponent); processed && !it.isDone(); it.next()) {
    MDagPath path;
    MObject faces;
    if (it.getDagPath(path, faces)) processed = processItem(path, faces);
  }
  // Only temporary copies were touched and each has been deleted, so restoring the selection the
  // chain changed is all that is left to do.
  if (!processed) {
    select(activeBefore);
    return MS::kFailure;
  }

  std::size_t written = 0;
  // written counts the meshes whose UVs this call has started to change.
  status = writeSnapshots(after_, paths_.size(), true, written);
  if (!status) {
    // Give back what was written, so that a failure leaves no mesh changed (the command is not kept).
    std::size_t restored = 0;
    // Only those first written meshes get their before_ UVs back; errors during this restore are
    // not reported.
    writeSnapshots(before_, written, true, restored);
    select(activeBefore);
    return status;
  }
  select(selection_);
  return MS::kSuccess;
}

bool autoUnwrapCmd::processItem(const MDagPath& item, const MObject& faces) {
  MDagPath path = item;
  // path is extended to its shape in place, so the snapshots and paths_ use the shape.
  const MDagPath copy = makeTempCopy(path);
  if (!copy.isValid()) {
    MGlobal::displayError(MString("ktAutoUnwrap: ") + path.fullPathName() + " could not be copied; no UVs were changed");
    return false;
  }
  // The marks come from the user's mesh, but their ids are checked against the copy's counts,
  // which match because the copy has the same topology.
  const MSelectionList seams = getSeamList(path, copy);
  const MSelectionList anchors = getAnchorList(path, copy);
  if (faces.isNull())
    unwrapObject(copy, seams, anchors);
  else
    unwrapFaces(copy, path, faces, seams, anchors);

  uvSnapshot before, after;
  // If the user's snapshot fails, the copy is not read at all. The copy is deleted in every case,
  // so none is left in the scene.
  const bool taken = takeSnapshot(path, before) && takeSnapshot(copy, after);
  MObject copyTransform = copy.transform();
  MGlobal::deleteNode(copyTransform);
  if (!taken) {
    MGlobal::displayError(MString("ktAutoUnwrap: the UVs of ") + path.fullPathName() +
                          " could not be read; no UVs were changed");
    return false;
  }
  if (!fitsMesh(after, path)) {
    MGlobal::displayError(MString("ktAutoUnwrap: the unwrapped UVs do not fit ") + path.fullPathName() +
                          "; no UVs were changed");
    return false;
  }
  // These three vectors stay parallel: index i names one mesh, its old UVs and its new UVs.
  paths_.push_back(path);
  before_.push_back(before);
  after_.push_back(after);
  return true;
}

bool autoUnwrapCmd::fitsMesh(const uvSnapshot& uvs, const MDagPath& path) {
  const MFnMesh mesh(path);
  const int faceCount = mesh.numPolygons();
  // A mismatch in any of the face count, the u/v lengths or finiteness refuses the result before
  // any per-face check.
  bool fits = uvs.counts.length() == static_cast<unsigned int>(faceCount) && uvs.u.length() == uvs.v.length() &&
              finite(uvs.u) && finite(uvs.v);
  unsigned int corners = 0;
  for (int f = 0; fits && f < faceCount; ++f) {
    const int count = uvs.counts[static_cast<unsigned int>(f)];
    // Example: a quad may have count 4 or 0; a count of 3 is refused.
    fits = count == 0 || count == mesh.polygonVertexCount(f);
    corners += static_cast<unsigned int>(count);
  }
  // Example: counts {4, 0, 3} must come with exactly 7 ids.
  fits = fits && corners == uvs.ids.length();
  for (unsigned int i = 0; fits && i < uvs.ids.length(); ++i)
    fits = uvs.ids[i] >= 0 && uvs.ids[i] < static_cast<int>(uvs.u.length());
  return fits;
}

MDagPath autoUnwrapCmd::makeTempCopy(MDagPath& path) {
  path.extendToShape();
  MFnMesh fn;
  // The code treats the returned object as the new transform and reaches the copied shape through
  // it.
  const MObject transform = fn.copy(path.node(), MObject::kNullObj);
  MDagPath copy;
  if (transform.isNull() || !MDagPath::getAPathTo(transform, copy)) {
    MGlobal::displayError("cannot get the dagePath to the new node");
    return MDagPath();
  }
  copy.extendToShape();
  return copy;
}

MSelectionList autoUnwrapCmd::getSeamList(MDagPath path, const MDagPath& copy) {
  path.extendToShape();
  MIntArray ids = markIds(path, "ktUvMarkedEdgeArray", MFnMesh(copy).numEdges());
  return componentList(copy, MFn::kMeshEdgeComponent, ids);
}

MSelectionList autoUnwrapCmd::getAnchorList(MDagPath path, const MDagPath& copy) {
  path.extendToShape();
  MIntArray ids = markIds(path, "ktUvAncorPointArray", MFnMesh(copy).numVertices());
  return componentList(copy, MFn::kMeshVertComponent, ids);
}

void autoUnwrapCmd::unwrapObject(const MDagPath& copy, const MSelectionList& seams, const MSelectionList& anchors) {
  const int faceCount = MFnMesh(copy).numPolygons();
  std::vector<unsigned char> done(static_cast<std::size_t>(faceCount), 0);
  const std::vector<unsigned char> border = seamFlags(copy, seams);
  // done ensures each shell is unwrapped once. Example: faces 0 to 5 in two shells {0, 1, 2} and
  // {3, 4, 5}: f = 0 fills the first, faces 1 and 2 are skipped, and f = 3 fills the second.
  for (int f = 0; f < faceCount; ++f) {
    if (done[static_cast<std::size_t>(f)]) continue;
    const MSelectionList shell = polyHelper::fillFaces(f, copy, border);
    const MIntArray shellFaces = listedIds(shell);
    for (unsigned int i = 0; i < shellFaces.length(); ++i) done[static_cast<std::size_t>(shellFaces[i])] = 1;
    unwrapShell(shell, seams, anchors);
  }
  // The layout is applied once to all shells of the copy.
  MSelectionList whole;
  whole.add(copy);
  select(whole);
  run(kLayout);
}

void autoUnwrapCmd::unwrapFaces(const MDagPath& copy, const MDagPath& path, const MObject& faces,
                                const MSelectionList& seams, const MSelectionList& anchors) {
  std::vector<unsigned char> done(static_cast<std::size_t>(MFnMesh(copy).numPolygons()), 0);
  // Face ids are the same on the copy.
  MIntArray selected;
  MStatus status;
  MObject component = faces;
  // The ids are read from the user's mesh, where the face component belongs.
  for (MItMeshPolygon it(path, component, &status); status && !it.isDone(); it.next())
    selected.append(static_cast<int>(it.index()));
  const std::vector<unsigned char> border = seamFlags(copy, seams);
  for (unsigned int k = 0; k < selected.length(); ++k) {
    const int f = selected[k];
    // Ids out of range are skipped; a shell reached from several selected faces is unwrapped only
    // once.
    if (f < 0 || f >= static_cast<int>(done.size()) || done[static_cast<std::size_t>(f)]) continue;
    const MSelectionList shell = polyHelper::fillFaces(f, copy, border);
    const MIntArray shellFaces = listedIds(shell);
    for (unsigned int i = 0; i < shellFaces.length(); ++i) done[static_cast<std::size_t>(shellFaces[i])] = 1;
    unwrapShell(shell, seams, anchors);
    // Lays out what the chain left selected: the anchors' UVs ("normal") or the shell's faces ("straight").
    run(kLayout);
  }
}

void autoUnwrapCmd::unwrapShell(const MSelectionList& shell, const MSelectionList& seams,
                                const MSelectionList& anchors) {
  if (unwrapType_ == "straight") {
    select(shell);
    // Each face gets its own unit square, and its history is then removed.
    run("polyForceUV -unitize");
    run("DeleteHistory");
    // The shell's edges minus the seams are sewn back together, so only the seams stay cut.
    run("ConvertSelectionToEdges");
    deselect(seams);
    sewSelectedEdges();
    select(shell);
    refreshViews();
    return;
  }
  select(shell);
  // The projection splits the shell into pieces; its history is removed before the cut.
  run("polyAutoProjection -lm 0 -pb 0 -ibd 1 -cm 0 -l 2 -sc 1 -o 1 -p 6 -ps 0.2 -ws 1");
  run("DeleteHistory");
  select(seams);
  // The cut runs only when seams exist, because an empty list leaves nothing selected.
  if (seams.length() > 0) run("polyPerformAction polyMapCut e 0");
  select(shell);
  // Rejoins the projected pieces everywhere except along the seams.
  run("ConvertSelectionToEdges");
  deselect(seams);
  sewSelectedEdges();
  select(shell);
  refreshViews();
  // The first unfold acts on all the shell's UVs.
  run("ConvertSelectionToUVs");
  run("unfold -i 1250 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -ps  0 -us off");
  select(anchors);
  // select has already cleared the selection when there are no anchors, so a layout that follows
  // acts on nothing selected.
  if (anchors.length() == 0) return;
  run("ConvertSelectionToUVs");
  // The second unfold runs on the anchors' UVs alone.
  run("unfold -i 5000 -ss 0.001 -gb 0 -gmb 0.5 -pub 0 -ps  1 -us off");
}

bool autoUnwrapCmd::takeSnapshot(const MDagPath& path, uvSnapshot& snapshot) {
  const MFnMesh fn(path);
  MString uvSet;
  // Both reading and writing use the mesh's current UV set, so the UVs are restored into the same
  // set they came from.
  fn.getCurrentUVSetName(uvSet);
  if (!fn.getUVs(snapshot.u, snapshot.v, &uvSet)) {
    MGlobal::displayError("could not assign!\n");
    return false;
  }
  if (!fn.getAssignedUVs(snapshot.counts, snapshot.ids, &uvSet)) {
    MGlobal::displayError("could not get assigned uvs!\n");
    return false;
  }
  return true;
}

MStatus autoUnwrapCmd::writeSnapshots(const std::vector<uvSnapshot>& snapshots, std::size_t end, bool skipInvalidPaths,
                                      std::size_t& written) {
  written = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (!paths_[i].isValid()) {
      // doIt and redoIt pass true and pass over deleted meshes; undoIt passes false, so a missing
      // mesh makes undo fail.
      if (skipInvalidPaths) continue;
      return MS::kFailure;
    }
    MFnMesh fn(paths_[i]);
    MString uvSet;
    fn.getCurrentUVSetName(uvSet);
    // A mesh that has no UV set yet has nothing to clear; setting its UVs makes the set.
    if (fn.numUVSets() > 0 && !fn.clearUVs(&uvSet)) {
      MGlobal::displayError(MString("cannot clear uvs on Mesh ") + paths_[i].fullPathName());
      return MS::kFailure;
    }
    // Set after the clear succeeds, so a later set or assign failure still counts this mesh as
    // written. Example: if setUVs fails at i = 1, written is 2 and doIt restores both meshes.
    written = i + 1;
    const uvSnapshot& s = snapshots[i];
    if (!fn.setUVs(s.u, s.v, &uvSet)) {
      MGlobal::displayError(MString("cannot set uvs on Mesh ") + paths_[i].fullPathName());
      return MS::kFailure;
    }
    if (!fn.assignUVs(s.counts, s.ids, &uvSet)) {
      MGlobal::displayError("cannot assign uvs on Mesh");
      return MS::kFailure;
    }
  }
  return MS::kSuccess;
}

MStatus autoUnwrapCmd::redoIt() {
  std::size_t written = 0;
  // Writes the same after_ UVs that doIt computed, without unwrapping again.
  const MStatus status = writeSnapshots(after_, paths_.size(), true, written);
  if (!status) return status;
  select(selection_);
  return MS::kSuccess;
}

MStatus autoUnwrapCmd::undoIt() {
  std::size_t written = 0;
  const MStatus status = writeSnapshots(before_, paths_.size(), false, written);
  if (!status) return status;
  select(selection_);
  return MS::kSuccess;
}
