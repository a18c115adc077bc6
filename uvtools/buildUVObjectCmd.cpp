/*
 * Builds, for each selected polygon mesh, a UV proxy object and a scratch copy, and wires the
 * proxy into a uvEditNode inserted into the mesh's history. doIt only gathers. It checks every
 * selection item and records each mesh path with its node handle and whether the mesh had history
 * and tweaks, then hands off to build, which redoIt also calls. build and takeBack share the
 * per-mesh vectors by index. takeBack empties only the built lists, so the measured lists
 * (meshes_, meshNodes_, hadHistory_, hadTweaks_) outlive undo and redo rebuilds from the same
 * measurements.
 */
#include "uvtools/buildUVObjectCmd.h"

#include <algorithm>

#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnStringData.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MSelectionList.h>

#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "uvtools/addUVNodeMessageCmd.h"
#include "uvtools/uvEditNode.h"
#include "uvtools/uvLinkRegistry.h"

namespace {

// The plug, or a null plug after the message when the node has no such attribute.
MPlug findPlug(const MObject& node, const char* name, const char* missing) {
  MStatus status;
  const MPlug plug = MFnDependencyNode(node).findPlug(name, true, &status);
  // A failed lookup and a lookup giving a null plug both take the error path, so callers need only
  // test isNull.
  if (status && !plug.isNull()) return plug;
  MGlobal::displayError(missing);
  return MPlug();
}

// The handle's isValid turns false once the node has been deleted, which the stored MObject alone
// cannot tell.
bool nodeExists(const MObject& node) { return !node.isNull() && MObjectHandle(node).isValid(); }

void deleteNode(const MObject& node) {
  if (!nodeExists(node)) return;
  MDGModifier modifier;
  if (modifier.deleteNode(node)) modifier.doIt();
}

}  // namespace

buildUVObjectCmd::~buildUVObjectCmd() = default;

void* buildUVObjectCmd::creator() { return new buildUVObjectCmd(); }

bool buildUVObjectCmd::isUndoable() const { return true; }

MStatus buildUVObjectCmd::doIt(const MArgList& /*args*/) {
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  // An empty selection fails with no message and nothing recorded.
  if (active.length() == 0) return MS::kFailure;

  for (MItSelectionList items(active); !items.isDone(); items.next()) {
    MDagPath path;
    // A transform is extended to its shape; an item with no DAG path leaves path invalid and fails
    // below.
    if (items.getDagPath(path)) path.extendToShape();
    if (!path.isValid() || path.apiType() != MFn::kMesh) {
      // Any non-mesh item fails the whole command before build runs, so no node or object has been
      // made yet.
      displayError("build uv object cmd only works on polygon meshes");
      return MS::kFailure;
    }
    if (!addUVNodeMessageCmd::allPolygonsHaveUVs(path)) {
      MGlobal::displayError(MString("at least one face on object ") + path.fullPathName() + " does not have uvs!");
      return MS::kFailure;
    }
    // A mesh named twice (its transform and its shape, or the object and some of its components) gets
    // one node: a second insertion with the flags measured before the first would break its history.
    if (polyHelper::isDrivenByUVEditNode(path) || std::find(meshes_.begin(), meshes_.end(), path) != meshes_.end())
      continue;
    // These four lists stay parallel: index i of each refers to the same mesh, and build reads
    // them by that index.
    meshes_.push_back(path);
    meshNodes_.push_back(MObjectHandle(path.node()));
    // Measured here, before any node goes in, because insertion changes the history these flags
    // describe.
    hadHistory_.push_back(meshHistory::hasHistory(path));
    hadTweaks_.push_back(meshHistory::hasTweaks(path));
  }
  // When every item was skipped, build loops zero times and the command succeeds having made
  // nothing.
  return build();
}

// Redo builds again from the recorded meshes, making new proxies, copies and nodes.
MStatus buildUVObjectCmd::redoIt() { return build(); }

MStatus buildUVObjectCmd::undoIt() {
  // Succeeds whatever takeBack finds, since it passes over what is already gone.
  takeBack();
  return MS::kSuccess;
}

// The built lists are empty here: doIt starts with none, and undo (takeBack) empties them.
MStatus buildUVObjectCmd::build() {
  // Nothing of a build that fails part way stays behind: the command is not kept when doIt fails, so
  // what it left could never be undone.
  const auto fail = [this](const char* message) {
    // A null message shows nothing here.
    if (message) MGlobal::displayError(message);
    takeBack();
    return MS::kFailure;
  };
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    MDagPath& mesh = meshes_[i];
    // The stored path is refreshed from the mesh's node handle before use; when that fails the
    // whole build is taken back.
    if (!uvLinkRegistry::currentPath(meshNodes_[i], mesh)) return fail(nullptr);

    MDagModifier modifier;
    MStatus status;
    MObject editNode = modifier.createNode(uvEditNode::id, MObject::kNullObj, &status);
    if (!status) return fail("error creating uv edit node");
    MDagPath proxy = addUVNodeMessageCmd::createProxyObject(mesh, status);
    if (!status) return fail("error creating uv polygon object");
    // Recorded before the edit node enters the history, so a later failure in this iteration still
    // deletes the proxy.
    proxies_.push_back(proxy);
    proxyNodes_.push_back(MObjectHandle(proxy.node()));
    editNodes_.push_back(editNode);
    // Starts false so takeBack deletes the edit node without removing it from a history it never
    // entered.
    inserted_.push_back(false);

    MObject tweakNode;
    if (hadTweaks_[i]) {
      tweakNode = modifier.createNode("polyTweak", MObject::kNullObj, &status);
      if (!status) return fail("error creating tweak node");
    }
    // A null MObject stands for no tweak node; deleteNode passes over it.
    tweakNodes_.push_back(tweakNode);
    // Both queued nodes exist in the scene only after this doIt.
    if (!modifier.doIt()) return fail("error creating uv edit node");

    // Local copies are handed over so the recorded flags stay as measured for redo and takeBack,
    // whatever the call does with its arguments.
    bool hadHistory = hadHistory_[i], hadTweaks = hadTweaks_[i];
    if (!meshHistory::insertModifierNode(mesh, editNodes_[i], tweakNodes_[i], hadHistory, hadTweaks)) return fail(nullptr);
    inserted_[i] = true;

    MString uvSet;
    // The edit node writes the UV set that is current on the mesh at build time.
    MFnMesh(mesh).getCurrentUVSetName(uvSet);
    // Failures here only show messages; the build carries on.
    connectProxyToEditNode(proxy, editNode, uvSet);

    MDagPath scratchCopy = addUVNodeMessageCmd::createScratchCopy(mesh, status);
    if (!status) return fail("error creating uv intermediate polygon object");
    scratchCopies_.push_back(scratchCopy);
    scratchNodes_.push_back(MObjectHandle(scratchCopy.node()));
    linkScratchCopy(scratchCopy, proxy);

    // Parenting changes the paths of both objects, which is why takeBack deletes them through
    // their node handles.
    addUVNodeMessageCmd::parentUnderUVGroup(proxies_.back(), scratchCopies_.back());
  }
  return MS::kSuccess;
}

void buildUVObjectCmd::takeBack() {
  // Runs over the built count, not meshes_: a build that failed part way has fewer edit nodes than
  // meshes.
  for (std::size_t i = 0; i < editNodes_.size(); ++i) {
    MDagPath mesh = meshes_[i];
    // Removal from the history needs the mesh's current path and is tried only for nodes that went
    // in.
    if (inserted_[i] && uvLinkRegistry::currentPath(meshNodes_[i], mesh)) {
      bool hadHistory = hadHistory_[i], hadTweaks = hadTweaks_[i];
      meshHistory::removeModifierNode(mesh, editNodes_[i], tweakNodes_[i], hadHistory, hadTweaks);
    }
    // A node whose mesh is gone, or that never went into the history, goes on its own.
    deleteNode(editNodes_[i]);
    deleteNode(tweakNodes_[i]);
  }
  // Deleted through the handles recorded in build, since the paths went stale on reparenting.
  for (const MObjectHandle& proxy : proxyNodes_) addUVNodeMessageCmd::deleteObject(proxy);
  for (const MObjectHandle& scratchCopy : scratchNodes_) addUVNodeMessageCmd::deleteObject(scratchCopy);
  editNodes_.clear();
  tweakNodes_.clear();
  inserted_.clear();
  proxies_.clear();
  scratchCopies_.clear();
  proxyNodes_.clear();
  scratchNodes_.clear();
}

void buildUVObjectCmd::connectProxyToEditNode(const MDagPath& proxy, const MObject& editNode, const MString& uvSet) {
  // The proxy path may name the transform; the shape supplies outMesh and its transform the
  // matrix.
  MDagPath shape(proxy);
  shape.extendToShape();
  const MPlug proxyMesh = findPlug(shape.node(), "outMesh", "cannot find the uv outMesh attribute");
  // A missing attribute stops here after its message, before anything is connected, so no
  // connection is left half made.
  if (proxyMesh.isNull()) return;
  const MPlug proxyMatrix = findPlug(shape.transform(), "xformMatrix", "cannot find the xform attribute");
  if (proxyMatrix.isNull()) return;
  const MPlug polyInput = findPlug(editNode, "inUVPolyMesh", "cannot find the inUVPolyMesh attribute");
  if (polyInput.isNull()) return;
  const MPlug matrixInput = findPlug(editNode, "inWorldMatrix", "cannot find the inWorldMatrix attribute");
  if (matrixInput.isNull()) return;
  MPlug uvSetPlug = findPlug(editNode, "currentUVSet", "cannot find the currentUVSet attribute");
  if (uvSetPlug.isNull()) return;

  MStatus status;
  MFnStringData stringData;
  MObject uvSetData = stringData.create(uvSet, &status);
  if (!status) status.perror("cannot create the uv set name for the uv edit node");
  uvSetPlug.setValue(uvSetData);

  MDGModifier modifier;
  // Each connection is queued on its own, so one failing still leaves the other for doIt to make.
  if (!modifier.connect(proxyMesh, polyInput)) MGlobal::displayError("cannot connect the uvOutMesh to the uvInMesh");
  if (!modifier.connect(proxyMatrix, matrixInput))
    MGlobal::displayError("cannot connect the xformMeshPlug to the inWorldMeshPlug");
  modifier.doIt();
}

void buildUVObjectCmd::linkScratchCopy(const MDagPath& scratchCopy, const MDagPath& proxy) {
  MDagPath proxyShape(proxy), scratchShape(scratchCopy);
  proxyShape.extendToShape();
  scratchShape.extendToShape();
  const MPlug message = findPlug(proxyShape.node(), "message", "cannot find the uv message attribute");
  if (message.isNull()) return;
  const MPlug visibility = findPlug(scratchShape.node(), "visibility", "cannot find the visibility attribute");
  if (visibility.isNull()) return;
  MDGModifier modifier;
  if (!modifier.connect(message, visibility)) MGlobal::displayError("cannot connect the uv message plug to the visibility plug");
  modifier.doIt();
}
