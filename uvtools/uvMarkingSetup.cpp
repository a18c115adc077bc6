// The marking attributes on a mesh shape, its display node and the automatic setup for marking.
#include "uvtools/uvMarkingSetup.h"

#include <maya/MDagModifier.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnData.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPlugArray.h>
#include <maya/MString.h>

#include "core/melText.h"
#include "core/polyHelper.h"
#include "uvtools/uvSelectLocator.h"

namespace {

// One row per marking attribute: its long and short names, and the error text shown when creating,
// adding or removing it fails.
struct markingAttribute {
  const char* longName;
  const char* shortName;
  const char* createFailure;
  const char* addFailure;
  const char* removeFailure;
};

// In their fixed order; the first is the message link, the others hold integer arrays.
const markingAttribute kMarkingAttributes[5] = {
    {"ktUvSelLocatorMessage", "ktuvSelLocatorMessage", "error creating selected object message attribute!",
     "error adding the selected object message attribute to the object!",
     "error removing the selected object message attribute to the object!"},
    {"ktUvMarkedEdgeArray", "ktuvMarkedEdgeArray", "error creating marked edge generic attribute!",
     "error adding the selected object marked edge attribute to the object!",
     "error removing the selected object marked edge attribute to the object!"},
    {"ktUvAncorPointArray", "ktuvAncorPointArray", "error creating ancor point generic attribute!",
     "error adding the selected object ancor point attribute to the object!",
     "error removing the selected object ancor point attribute to the object!"},
    {"ktEdgeSelectionArray", "ktedgeSelectionArray", "error creating edge selection generic attribute!",
     "error adding the selected object edge selection attribute to the object!",
     "error removing the selected object edge selection attribute to the object!"},
    {"ktVertSelectionArray", "ktvertSelectionArray", "error creating vertex selection generic attribute!",
     "error adding the selected object vertex selection attribute to the object!",
     "error removing the selected object vertex selection attribute to the object!"},
};

// Makes a new, unattached attribute for table entry index. Entry 0 is a message attribute; the
// others are generic attributes that accept only int arrays. Each is storable, not keyable and not
// cached. The flags are set only when creation succeeds, and status carries any failure back to
// the caller.
MObject createMarkingAttribute(int index, MStatus& status) {
  const markingAttribute& a = kMarkingAttributes[index];
  MObject attribute;
  if (index == 0) {
    MFnMessageAttribute fn;
    attribute = fn.create(a.longName, a.shortName, &status);
    if (status) {
      fn.setKeyable(false);
      fn.setStorable(true);
      fn.setCached(false);
    }
  } else {
    MFnGenericAttribute fn;
    attribute = fn.create(a.longName, a.shortName, &status);
    if (status) {
      fn.addAccept(MFnData::kIntArray);
      fn.setKeyable(false);
      fn.setStorable(true);
      fn.setCached(false);
    }
  }
  return attribute;
}

// Lets callers pass either a mesh's transform or its shape: a copy of the path is extended to the
// shape and the argument is left as it was.
MDagPath shapeOf(const MDagPath& mesh) {
  MDagPath shape = mesh;
  shape.extendToShape();
  return shape;
}

// Looks up the networked plug by name and returns a null plug when the node has no such attribute,
// so callers test isNull() instead of a status.
MPlug findPlug(const MObject& node, const char* name) {
  MStatus status;
  MPlug plug = MFnDependencyNode(node).findPlug(name, true, &status);
  return status ? plug : MPlug();
}

// The display node at the other end of the shape's link, or null (with the error for a foreign node).
MObject linkedSelectLocator(const MDagPath& shape) {
  const MPlug link = findPlug(shape.node(), "ktUvSelLocatorMessage");
  if (link.isNull() || !link.isConnected()) return MObject();
  MPlugArray connected;
  // Connections in both directions are gathered; when there are several, the last one is taken.
  link.connectedTo(connected, true, true);
  if (connected.length() == 0) return MObject();
  const MObject node = connected[connected.length() - 1].node();
  // A node of another type on the link is reported and treated as no display node, so
  // deleteSelectLocator never deletes it.
  if (MFnDependencyNode(node).typeName() != "uvSelectionLocator") {
    MGlobal::displayError(
        "a connection already exists on the ktUvSelLocatorMessage attribute that is not a uvSelectLocator");
    return MObject();
  }
  return node;
}

// The plug-in object behind a display node, or null when the node's user node is not a
// uvSelectLocator.
uvSelectLocator* userNodeOf(const MObject& node) {
  return dynamic_cast<uvSelectLocator*>(MFnDependencyNode(node).userNode());
}

// Deletes a display node made by createSelectLocator that could not be wired, so that none is left that no
// mesh links to.
void discardSelectLocator(const MObject& transform) {
  // deleteNode takes a non-const MObject reference, hence the local copy.
  MObject doomed = transform;
  MGlobal::deleteNode(doomed);
}

}  // namespace

// --- Collecting ------------------------------------------------------------------------------------------

MSelectionList uvMarkingSetup::selectedAndHilited() {
  // The active selection merged with the hilite list, so meshes shown in component mode are found
  // as well as those selected as objects.
  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  MSelectionList hilite;
  MGlobal::getHiliteList(hilite);
  list.merge(hilite);
  return list;
}

std::vector<MDagPath> uvMarkingSetup::meshShapes(const MSelectionList& list) {
  std::vector<MDagPath> shapes;
  if (list.length() == 0) return shapes;
  // Only mesh items are visited. Each path is extended to its shape and kept once, compared by
  // node, so a transform and its shape, or several components of one mesh, give a single entry.
  for (MItSelectionList it(list, MFn::kMesh); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    // An item that yields no DAG path is skipped.
    if (!it.getDagPath(path, component)) continue;
    path.extendToShape();
    bool seen = false;
    for (const MDagPath& s : shapes) seen = seen || s.node() == path.node();
    if (!seen) shapes.push_back(path);
  }
  return shapes;
}

// A shape counts as loaded when polyHelper::hasUVSelectionLocator says so for its node;
// collectMeshes leaves such shapes out.
bool uvMarkingSetup::isLoadedForMarking(const MDagPath& shape) {
  MFnDependencyNode fn(shapeOf(shape).node());
  return polyHelper::hasUVSelectionLocator(fn);
}

bool uvMarkingSetup::hasMessageAttribute(const MDagPath& shape) {
  return MFnDependencyNode(shapeOf(shape).node()).hasAttribute("ktUvSelLocatorMessage");
}

// Records, by index into kMarkingAttributes, which of the five attributes the shape already has;
// setup adds only the missing ones, and undo removes only those.
markingAttributePresence uvMarkingSetup::attributePresence(const MDagPath& mesh) {
  const MFnDependencyNode fn(shapeOf(mesh).node());
  markingAttributePresence presence{};
  for (int i = 0; i < 5; ++i) presence[static_cast<std::size_t>(i)] = fn.hasAttribute(kMarkingAttributes[i].longName);
  return presence;
}

// Takes a fresh snapshot of the selection and appends each mesh shape that is not yet loaded for
// marking. With onlyWithMessageAttribute set, it appends only shapes that already carry the link
// attribute. meshes_ and presence_ are appended to here, not cleared.
void uvMarkingSetup::collectMeshes(bool onlyWithMessageAttribute) {
  selection_ = selectedAndHilited();
  for (const MDagPath& shape : meshShapes(selection_)) {
    if (isLoadedForMarking(shape)) continue;
    if (onlyWithMessageAttribute && !hasMessageAttribute(shape)) continue;
    recordMesh(shape);
  }
}

// The two vectors grow together, so index i of each describes the same shape; presence is captured
// now, before any setup adds attributes.
void uvMarkingSetup::recordMesh(const MDagPath& mesh) {
  meshes_.push_back(shapeOf(mesh));
  presence_.push_back(attributePresence(mesh));
}

// --- Setting up and taking back ---------------------------------------------------------------------------

MStatus uvMarkingSetup::redoSetup() {
  // For each mesh the attributes are added before the display node is made, because
  // createSelectLocator connects them. The stored selection then replaces the display node that
  // createSelectLocator selected.
  if (meshes_.empty()) return MS::kSuccess;
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    addMarkingAttributes(meshes_[i], presence_[i]);
    createSelectLocator(meshes_[i]);
  }
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  MGlobal::displayWarning("Object has been automatically setup for UV Marking and needs to be deselected!");
  return MS::kSuccess;
}

// Undoes the setup mesh by mesh. The display node is deleted first, which also gives the shape
// back its saved visibility. Then only the attributes that setup added are removed, and the stored
// selection is restored.
MStatus uvMarkingSetup::undoSetup() {
  if (meshes_.empty()) return MS::kSuccess;
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    deleteSelectLocator(meshes_[i]);
    removeMarkingAttributes(meshes_[i], presence_[i]);
  }
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  return MS::kSuccess;
}

// --- The attributes ---------------------------------------------------------------------------------------

void uvMarkingSetup::addMarkingAttributes(const MDagPath& mesh, const markingAttributePresence& presence) {
  MFnDependencyNode shape(shapeOf(mesh).node());
  for (int i = 0; i < 5; ++i) {
    MStatus status;
    const MObject attribute = createMarkingAttribute(i, status);
    if (!status) MGlobal::displayError(kMarkingAttributes[i].createFailure);
    // Attributes present before setup are skipped, so those added by the user or by an earlier
    // setup stay as they were.
    if (presence[static_cast<std::size_t>(i)]) continue;
    if (!shape.addAttribute(attribute, MFnDependencyNode::kLocalDynamicAttr))
      MGlobal::displayError(kMarkingAttributes[i].addFailure);
  }
}

void uvMarkingSetup::removeMarkingAttributes(const MDagPath& mesh, const markingAttributePresence& presence) {
  MFnDependencyNode shape(shapeOf(mesh).node());
  for (int i = 0; i < 5; ++i) {
    const MPlug plug = findPlug(shape.object(), kMarkingAttributes[i].longName);
    // Only attributes absent before setup are removed; a missing plug or a failed removal shows
    // that entry's removal error.
    if (presence[static_cast<std::size_t>(i)]) continue;
    if (plug.isNull() || !shape.removeAttribute(plug.attribute(), MFnDependencyNode::kLocalDynamicAttr))
      MGlobal::displayError(kMarkingAttributes[i].removeFailure);
  }
}

// --- The display node -------------------------------------------------------------------------------------

bool uvMarkingSetup::createSelectLocator(const MDagPath& mesh) {
  const MDagPath shape = shapeOf(mesh);
  MDagPath transformPath = shape;
  // Popping the shape gives its parent transform on this path; the transform's visibility feeds
  // the display node along with the shape's plugs.
  transformPath.pop();
  const MObject shapeNode = shape.node();
  const MObject transformNode = transformPath.node();

  const MPlug outMesh = findPlug(shapeNode, "outMesh");
  if (outMesh.isNull()) {
    MGlobal::displayError("cannot find the outMesh attribute");
    return false;
  }
  const MPlug parentMatrix = findPlug(shapeNode, "parentMatrix");
  if (parentMatrix.isNull()) {
    MGlobal::displayError("cannot find the parentMatrix attribute");
    return false;
  }
  // Element 0 of parentMatrix is the matrix for the shape's first instance, which drives the
  // display node's world matrix.
  const MPlug worldMatrix = parentMatrix.elementByLogicalIndex(0);
  const MPlug shapeVisibility = findPlug(shapeNode, "visibility");
  const MPlug transformVisibility = findPlug(transformNode, "visibility");
  if (shapeVisibility.isNull() || transformVisibility.isNull()) {
    MGlobal::displayError("cannot find the visibility attribute");
    return false;
  }
  // A missing array shows up as the failure of its connection below.
  const MPlug markedEdges = findPlug(shapeNode, "ktUvMarkedEdgeArray");
  const MPlug anchors = findPlug(shapeNode, "ktUvAncorPointArray");
  const MPlug storedEdges = findPlug(shapeNode, "ktEdgeSelectionArray");
  const MPlug storedVertices = findPlug(shapeNode, "ktVertSelectionArray");
  const MPlug link = findPlug(shapeNode, "ktUvSelLocatorMessage");

  // No parent is given, so the returned object is the new node's transform. It is renamed and made
  // by doIt before any plug lookup, because the node's plugs exist only after the modifier has
  // run.
  MDagModifier modifier;
  MStatus status;
  const MObject locatorTransform = modifier.createNode(uvSelectLocator::id, MObject::kNullObj, &status);
  if (!status || locatorTransform.isNull()) {
    MGlobal::displayError("cannot create uvSelectLocator");
    return false;
  }
  modifier.renameNode(locatorTransform, "ktUVSelectLocator");
  if (!modifier.doIt()) {
    MGlobal::displayError("cannot create uvSelectLocator");
    return false;
  }
  // Both the transform and the shape are flagged not to be written, so a saved scene contains
  // neither display node.
  MFnDependencyNode(locatorTransform).setDoNotWrite(true);
  MFnDagNode dagFn(locatorTransform, &status);
  if (!status) status.perror("cannot attach the object to the MFnDagNode");
  MDagPath locatorPath;
  dagFn.getPath(locatorPath);
  locatorPath.extendToShape();
  const MObject locatorShape = locatorPath.node();
  MFnDependencyNode locatorFn(locatorShape);
  locatorFn.setDoNotWrite(true);
  const MString locatorName = locatorFn.name();

  const struct {
    const char* name;
    const char* missing;
  } locatorPlugNames[] = {{"mInMesh", "cannot find the mInMesh attribute"},
                          {"mInWorldMatrix", "cannot find the mInWorldMatrix attribute"},
                          {"edgeArray", "cannot find the edgeArray attribute"},
                          {"ancorArray", "cannot find the ancorArray attribute"},
                          {"edgeSelectionArray", "cannot find the edgeSelectionArray attribute"},
                          {"vertSelectionArray", "cannot find the vertSelectionArray attribute"},
                          {"mInTransVisibile", "cannot find the mInTransVisibile attribute"},
                          {"ktUvSelLocatorMessage", "cannot find the message attribute"},
                          {"mOutPosition", "cannot find the mOutPosition attribute"},
                          {"template", "cannot find the template attribute"}};
  // All ten plugs are required: if any one is missing, the new node is deleted, so no unlinked
  // node is left, and this mesh's setup stops.
  MPlug locatorPlugs[10];
  for (int i = 0; i < 10; ++i) {
    locatorPlugs[i] = findPlug(locatorShape, locatorPlugNames[i].name);
    if (locatorPlugs[i].isNull()) {
      MGlobal::displayError(locatorPlugNames[i].missing);
      discardSelectLocator(locatorTransform);
      return false;
    }
  }
  const MPlug& inMesh = locatorPlugs[0];
  const MPlug& inWorldMatrix = locatorPlugs[1];
  const MPlug& inTransVisibility = locatorPlugs[6];
  const MPlug& outPosition = locatorPlugs[8];
  // Sets the display shape's template attribute to true.
  locatorPlugs[9].setValue(true);

  // The node drives the shape's visibility from now on; the shape's own value is given back when it goes.
  if (uvSelectLocator* node = userNodeOf(locatorShape)) shapeVisibility.getValue(node->shapeVisibilityBefore);

  // Each row connects a plug of the mesh or its transform to the matching display-node plug,
  // except the last row, where the display node's mOutPosition drives the shape's visibility.
  const struct {
    const MPlug& source;
    const MPlug& destination;
    const char* failure;
  } wiring[] = {
      {transformVisibility, inTransVisibility,
       "cannot connect the transVisibilityMeshPlug to the inTransVisibilityArrayPlug"},
      {outMesh, inMesh, "cannot connect the outMeshPlug to the inMeshPlug"},
      {worldMatrix, inWorldMatrix, "cannot connect the xformMeshPlug to the inWorldMatrixPlug"},
      {markedEdges, locatorPlugs[2], "cannot connect the selObjectMarkedEdgePlug to the inEdgeArrayPlug"},
      {anchors, locatorPlugs[3], "cannot connect the selObjectAncorPointPlug to the inAncorArrayPlug"},
      {storedEdges, locatorPlugs[4], "cannot connect the selObjectEdgeSelectionPlug to the inEdgeSelectionArrayPlug"},
      {storedVertices, locatorPlugs[5], "cannot connect the selObjectVertSelectionPlug to the inVertSelectionArrayPlug"},
      {link, locatorPlugs[7], "cannot connect the selObjectMessagePlug to the selLocatorMessagePlug"},
      {outPosition, shapeVisibility, "cannot connect the mOutPositionPlug to the visibilityMeshPlug"},
  };
  // One at a time, so that a connection that fails keeps none of the others from being made.
  for (const auto& c : wiring)
    if (!modifier.connect(c.source, c.destination) || !modifier.doIt()) MGlobal::displayError(c.failure);

  // Selects the new display node by its quoted name; redoSetup afterwards replaces this selection
  // with the stored one.
  MGlobal::executeCommand(MString("select ") + melText::quoted(locatorName), false, false);
  return true;
}

// Finds the display node through the link attribute and reads the shape's visibility from before
// setup, taken as true when the plug-in object cannot be reached. It then deletes the node's
// transform, and the shape with it.
void uvMarkingSetup::deleteSelectLocator(const MDagPath& mesh) {
  const MDagPath shape = shapeOf(mesh);
  const MObject locatorShape = linkedSelectLocator(shape);
  if (locatorShape.isNull()) return;
  const uvSelectLocator* node = userNodeOf(locatorShape);
  const bool visibilityBefore = node ? node->shapeVisibilityBefore : true;
  MObject locatorTransform = MFnDagNode(locatorShape).parent(0);
  MGlobal::deleteNode(locatorTransform);
  MPlug visibility = findPlug(shape.node(), "visibility");
  // The saved value is written back only when no connection still drives the plug; once the
  // display node is gone, its mOutPosition connection no longer does.
  if (!visibility.isNull() && !visibility.isDestination()) visibility.setValue(visibilityBefore);
}
