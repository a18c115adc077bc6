#include "uvtools/addUVNodeMessageCmd.h"

#include <algorithm>

#include <maya/MDGModifier.h>
#include <maya/MFloatArray.h>
#include <maya/MFloatPoint.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTransform.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItDependencyNodes.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MItSelectionList.h>
#include <maya/MNodeMessage.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MSelectionList.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MVector.h>

#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "uvtools/uvLinkRegistry.h"
#include "uvtools/uvProxyLink.h"

namespace {

// Names go into MEL text quoted, so that no name can end the command and start another.
MString quoted(const MString& text) { return MString("\"") + text + "\""; }

void run(const MString& command) { MGlobal::executeCommand(command, false, false); }

MStatus deleteNode(const MObject& node) {
  MDGModifier modifier;
  MStatus status = modifier.deleteNode(node);
  if (status) status = modifier.doIt();
  return status;
}

MSelectionList allTweakUvNodes() {
  MSelectionList nodes;
  for (MItDependencyNodes it(MFn::kPolyTweakUV); !it.isDone(); it.next()) nodes.add(it.thisNode());
  return nodes;
}

// Whether a UV edit of the mesh goes into its history (where the host keeps it in a polyTweakUV node)
// rather than into its own geometry.
bool uvEditsGoToHistory(const MDagPath& mesh) {
  if (meshHistory::hasHistory(mesh)) return true;
  int historyOn = 1;
  MGlobal::executeCommand("constructionHistory -q -tgl", historyOn, false, false);
  return historyOn != 0;
}

// Takes a tweak node out of the history it sits in: what fed it feeds what it fed, and the node goes. A
// mesh that had no history before the node came has what the node left baked into its own geometry.
void removeTweakNode(const MObject& tweakNode, const MDagPath& mesh, bool meshHadHistory) {
  MFnDependencyNode tweakFn(tweakNode);
  const MPlug input = tweakFn.findPlug("inputPolymesh", true);
  const MPlug output = tweakFn.findPlug("output", true);
  MDGModifier modifier;
  MPlugArray sources, destinations;
  if (!input.isNull()) input.connectedTo(sources, true, false);
  if (!output.isNull()) output.connectedTo(destinations, false, true);
  for (unsigned int d = 0; d < destinations.length(); ++d) {
    modifier.disconnect(output, destinations[d]);
    if (sources.length() > 0) modifier.connect(sources[0], destinations[d]);
  }
  if (sources.length() > 0) modifier.disconnect(sources[0], input);
  modifier.deleteNode(tweakNode);
  modifier.doIt();
  if (!meshHadHistory && mesh.isValid() && meshHistory::hasHistory(mesh))
    run(MString("delete -constructionHistory ") + quoted(mesh.fullPathName()));
}

}  // namespace

addUVNodeMessageCmd::~addUVNodeMessageCmd() = default;

void* addUVNodeMessageCmd::creator() { return new addUVNodeMessageCmd(); }

MSyntax addUVNodeMessageCmd::newSyntax() { return MSyntax(); }

bool addUVNodeMessageCmd::isUndoable() const { return true; }

// --- The command ------------------------------------------------------------------------------------------

MStatus addUVNodeMessageCmd::doIt(const MArgList& /*args*/) {
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  if (active.length() == 0) return MS::kFailure;

  for (MItSelectionList items(active, MFn::kMesh); !items.isDone(); items.next()) {
    MDagPath path;
    if (!items.getDagPath(path)) continue;
    path.extendToShape();
    if (path.apiType() != MFn::kMesh) {
      displayError("build uv object cmd only works on polygon meshes");
      return MS::kFailure;
    }
    if (isUVProxyObject(path)) continue;
    if (!allPolygonsHaveUVs(path)) {
      MGlobal::displayError(MString("at least one face on object ") + path.fullPathName() + " does not have uvs!");
      return MS::kFailure;
    }
    // A mesh named twice (its transform and its shape, or the object and some of its components) is
    // built once.
    if (hasLiveLink(path) || std::find(sourceMeshes_.begin(), sourceMeshes_.end(), path) != sourceMeshes_.end())
      continue;
    sourceMeshes_.push_back(path);
    sourceNodes_.push_back(MObjectHandle(path.node()));
  }
  return build();
}

MStatus addUVNodeMessageCmd::redoIt() { return build(); }

MStatus addUVNodeMessageCmd::undoIt() {
  takeBack();
  return MS::kSuccess;
}

// The built lists are empty here: doIt starts with none, and undo (takeBack) empties them.
MStatus addUVNodeMessageCmd::build() {
  // Nothing of a build that fails part way stays behind: the command is not kept when doIt fails, so
  // what it left could never be undone.
  const auto fail = [this]() {
    takeBack();
    return MS::kFailure;
  };
  for (std::size_t i = 0; i < sourceMeshes_.size(); ++i) {
    MDagPath& source = sourceMeshes_[i];
    if (!uvLinkRegistry::currentPath(sourceNodes_[i], source)) return fail();

    MStatus status;
    const MDagPath proxy = createProxyObject(source, status);
    if (!status) {
      MGlobal::displayError("error creating uv polygon object");
      return fail();
    }
    proxies_.push_back(proxy);
    proxyNodes_.push_back(MObjectHandle(proxy.node()));

    const MDagPath scratchCopy = createScratchCopy(source, status);
    if (!status) {
      MGlobal::displayError("error creating uv intermediate polygon object");
      return fail();
    }
    scratchCopies_.push_back(scratchCopy);
    scratchNodes_.push_back(MObjectHandle(scratchCopy.node()));

    createLink(source, scratchCopy, proxy);

    parentUnderUVGroup(proxies_.back(), scratchCopies_.back());
  }
  run("select -d");
  return MS::kSuccess;
}

void addUVNodeMessageCmd::takeBack() {
  // The proxies go first: deleting one ends its link, so that nothing is written through a tweak node
  // that is about to go.
  for (const MObjectHandle& proxy : proxyNodes_) deleteObject(proxy);
  for (const MObjectHandle& scratchCopy : scratchNodes_) deleteObject(scratchCopy);
  for (std::size_t i = 0; i < tweakNodes_.size(); ++i) {
    if (!tweakCreated_[i] || !MObjectHandle(tweakNodes_[i]).isValid()) continue;
    MDagPath source = sourceMeshes_[i];
    uvLinkRegistry::currentPath(sourceNodes_[i], source);
    removeTweakNode(tweakNodes_[i], source, hadHistory_[i]);
  }
  proxies_.clear();
  scratchCopies_.clear();
  proxyNodes_.clear();
  scratchNodes_.clear();
  tweakNodes_.clear();
  tweakCreated_.clear();
  hadHistory_.clear();
}

void addUVNodeMessageCmd::parentUnderUVGroup(MDagPath& proxy, MDagPath& scratchCopy) {
  int exists = 0;
  MGlobal::executeCommand("objExists uvGroup_ZENK", exists, false, false);
  if (exists != 1) return;
  const MObjectHandle proxyNode(proxy.node()), scratchNode(scratchCopy.node());
  run(MString("parent ") + quoted(MFnDagNode(proxy.transform()).fullPathName()) + " uvGroup_ZENK");
  run(MString("parent ") + quoted(MFnDagNode(scratchCopy.transform()).fullPathName()) + " uvGroup_ZENK");
  // A path names the hierarchy above its node: after the move it is taken again from the node.
  uvLinkRegistry::currentPath(proxyNode, proxy);
  uvLinkRegistry::currentPath(scratchNode, scratchCopy);
}

void addUVNodeMessageCmd::deleteObject(const MObjectHandle& shape) {
  MDagPath path;
  if (uvLinkRegistry::currentPath(shape, path)) deleteNode(path.transform());
}

// --- Tests on meshes --------------------------------------------------------------------------------------

bool addUVNodeMessageCmd::allPolygonsHaveUVs(const MDagPath& mesh) {
  MStatus status;
  MFnMesh meshFn(mesh, &status);
  if (!status) return false;
  const MString uvSet = meshFn.currentUVSetName();
  for (MItMeshPolygon it(mesh, MObject::kNullObj, &status); status && !it.isDone(); it.next())
    if (!it.hasUVs(uvSet)) return false;
  return true;
}

bool addUVNodeMessageCmd::hasLiveLink(const MDagPath& mesh) { return uvLinkRegistry::findLiveBySource(mesh) != nullptr; }

bool addUVNodeMessageCmd::isUVProxyObject(const MDagPath& mesh) { return uvLinkRegistry::findByProxy(mesh) != nullptr; }

// --- Builders ---------------------------------------------------------------------------------------------

MDagPath addUVNodeMessageCmd::createProxyObject(const MDagPath& source, MStatus& status) {
  MFnMesh sourceFn(source, &status);
  if (!status) return MDagPath();
  const MString uvSet = sourceFn.currentUVSetName();

  MFloatArray us, vs;
  status = sourceFn.getUVs(us, vs, &uvSet);
  if (!status) {
    MGlobal::displayError("could not get uvs");
    return MDagPath();
  }
  MIntArray uvCounts, uvIds;
  status = sourceFn.getAssignedUVs(uvCounts, uvIds, &uvSet);
  if (!status) {
    MGlobal::displayError("could not get uv index information");
    return MDagPath();
  }
  if (static_cast<int>(uvCounts.length()) != sourceFn.numPolygons()) {
    MGlobal::displayError(
        "Some polygons do not have uv information on the current uv set. This tool needs all polygons to have Uvs in "
        "order to work");
    status = MS::kFailure;
    return MDagPath();
  }

  // One UV unit spans ten scene units: U along x, V along z.
  const float k = meshHistory::uiUnitToCmFactor();
  MFloatPointArray points;
  points.setLength(us.length());
  for (unsigned int j = 0; j < us.length(); ++j) points.set(j, k * us[j] * 10.0f, 0.0f, k * vs[j] * 10.0f);

  MFnMesh proxyFn;
  const MObject transform = proxyFn.create(static_cast<int>(points.length()), static_cast<int>(uvCounts.length()),
                                           points, uvCounts, uvIds, MObject::kNullObj, &status);
  if (!status) {
    MGlobal::displayError("could not create mesh!\n");
    return MDagPath();
  }
  proxyFn.updateSurface();
  MDagPath proxy;
  proxyFn.getPath(proxy);
  proxy.extendToShape();
  MObject proxyShape = proxy.node();

  MFnTransform(transform).setTranslation(MVector(0.0, -10004.0f * k, 0.0), MSpace::kObject);
  MObject sourceShape = source.node();
  polyHelper::showUVShellStretch(proxyShape, sourceShape);

  const MString name = quoted(proxyFn.name());
  run(MString("sets -e -fe initialShadingGroup ") + name);
  run(MString("polyOptions -colorShadedDisplay true ") + name);
  run(MString("polyOptions -colorMaterialChannel \"none\" ") + name);
  status = MS::kSuccess;
  return proxy;
}

MDagPath addUVNodeMessageCmd::createScratchCopy(const MDagPath& source, MStatus& status) {
  MDagPath sourceShape(source);
  sourceShape.extendToShape();
  MFnMesh sourceFn(sourceShape, &status);
  if (!status) return MDagPath();
  const MString uvSet = sourceFn.currentUVSetName();

  MFnMesh copyFn;
  const MObject transform = copyFn.copy(sourceShape.node(), MObject::kNullObj, &status);
  if (!status) return MDagPath();
  if (!copyFn.setCurrentUVSetName(uvSet)) MGlobal::displayError("cannot set the current uv to the set name");

  MDagPath copy;
  status = copyFn.getPath(copy);
  if (!status) {
    MGlobal::displayError("cannot get the dagePath to the new node");
    deleteNode(transform);
    return MDagPath();
  }
  copy.extendToShape();
  MPlug intermediate = MFnDependencyNode(copy.node()).findPlug("intermediateObject", true, &status);
  if (!status || intermediate.isNull()) {
    MGlobal::displayError("cannot find intermediateObject plug");
    // The whole copy goes, its transform too, so that no empty transform is left behind.
    deleteNode(transform);
    status = MS::kFailure;
    return MDagPath();
  }
  intermediate.setValue(true);
  status = MS::kSuccess;
  return copy;
}

// --- The link ---------------------------------------------------------------------------------------------

MObject addUVNodeMessageCmd::findUVTweakNode(const MDagPath& source) {
  MObject result;
  bool created = false;
  const bool hadHistory = meshHistory::hasHistory(source);
  MFnMesh sourceFn(source);
  const MString uvSet = sourceFn.currentUVSetName();
  const int n = sourceFn.numUVs(uvSet);
  const MString mesh = source.fullPathName();

  // A move of every UV by nothing leaves the UVs exactly where they were and brings up the tweak node the
  // host keeps the mesh's UV edits in, with an element per UV. (A move there and back would round the UVs
  // on the way and cost two edits of every UV.) A mesh whose UV edits go into its own geometry has no such
  // node, so it is left out.
  if (n > 0 && uvEditsGoToHistory(source)) {
    const MSelectionList before = allTweakUvNodes();
    run(MString("polyEditUV -r 1 -u 0 -v 0 ") + quoted(mesh + ".map[0:" + static_cast<double>(n - 1) + "]"));
    MSelectionList made = allTweakUvNodes();
    made.merge(before, MSelectionList::kRemoveFromList);
    if (made.length() > 0) {
      made.getDependNode(0, result);
      created = true;
    }
  }
  if (result.isNull()) {
    MStringArray history;
    MGlobal::executeCommand(MString("listHistory -pdo 1 ") + quoted(mesh), history, false, false);
    MSelectionList first;
    MObject node;
    if (history.length() > 0 && first.add(history[0]) && first.getDependNode(0, node) &&
        MString(node.apiTypeStr()) == "kPolyTweakUV")
      result = node;
  }
  tweakNodes_.push_back(result);
  tweakCreated_.push_back(created);
  hadHistory_.push_back(hadHistory);
  return result;
}

void addUVNodeMessageCmd::computeBasePoints(const MObject& tweakNode, MPointArray& points) {
  if (tweakNode.isNull()) return;
  const MPlug tweaks = MFnDependencyNode(tweakNode).findPlug("uvTweak", true);
  if (tweaks.isNull()) return;
  const float k = meshHistory::uiUnitToCmFactor();
  // Element i tweaks UV i: the array is indexed by logical index, which need not be its physical place.
  MIntArray present;
  MPlug(tweaks).getExistingArrayAttributeIndices(present);
  for (unsigned int e = 0; e < present.length(); ++e) {
    const unsigned int i = static_cast<unsigned int>(present[e]);
    if (i >= points.length()) continue;
    const MPlug element = tweaks.elementByLogicalIndex(i);
    MObject pair;
    float tu = 0.0f, tv = 0.0f;
    if (element.getValue(pair)) MFnNumericData(pair).getData(tu, tv);
    points[i].x -= static_cast<double>(k * tu * 10.0f);
    points[i].z -= static_cast<double>(tv * k * 10.0f);
  }
}

bool addUVNodeMessageCmd::createLink(const MDagPath& source, const MDagPath& scratchCopy, const MDagPath& proxy) {
  uvLinkRecord* record = new uvLinkRecord;
  record->uvSet = MFnMesh(source).currentUVSetName();
  record->tweakNode = findUVTweakNode(source);
  MFnMesh(proxy).getPoints(record->basePoints, MSpace::kWorld);
  // A tweak node this build brought up holds no offset yet: only one found in place has tweaks to take.
  if (!tweakCreated_.back()) computeBasePoints(record->tweakNode.objectRef(), record->basePoints);
  record->proxyPath = proxy;
  record->scratchPath = scratchCopy;
  record->sourcePath = source;
  record->proxyNode = proxy.node();
  record->scratchNode = scratchCopy.node();
  record->sourceNode = source.node();
  uvLinkRegistry::add(record);

  MObject shape = proxy.node();
  MObject transform = proxy.transform();
  record->shapeDirtyCallback = MNodeMessage::addNodeDirtyPlugCallback(shape, onUVProxyDirty, record);
  record->transformDirtyCallback = MNodeMessage::addNodeDirtyPlugCallback(transform, onUVProxyDirty, record);
  record->destroyedCallback = MNodeMessage::addNodeDestroyedCallback(shape, onUVProxyDestroyed, record);
  return true;
}
