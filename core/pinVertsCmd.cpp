/*
 * Carries out the pin command in two steps. doIt reads the flag and the vertex ids of the one
 * selected mesh. It merges them into the stored ids (pin) or subtracts them (unpin), and records
 * whether the attribute and a locator already existed. redoIt writes the result and builds what is
 * missing, and undoIt puts the stored ids back or removes what the command added. All three share
 * meshPath_, newIds_, oldIds_, pinnedPlug_ and the three flags, so doIt must run first. The static
 * helpers find the locator only through the connection on the shape's ktPinnedVertexArray.
 */
#include "core/pinVertsCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MDGModifier.h>
#include <maya/MDagModifier.h>
#include <maya/MFn.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnData.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlugArray.h>
#include <maya/MString.h>

#include "core/mathHelper.h"
#include "core/melText.h"
#include "core/pinLocator.h"
#include "core/polyHelper.h"

namespace {

// Shown both when the locator just created cannot be found and when the pins must go together with
// a locator that is absent.
const char* const kLocatorMissing = "there was a problem finding the pinned locator";

// The last plug connected to the mesh shape's ktPinnedVertexArray, either way; null when there is none.
MPlug pinnedConnection(MDagPath& mesh) {
  if (!mesh.isValid()) return MPlug();
  // This changes the caller's path, so meshPath_ becomes the shape path after
  // hasPinLocator(meshPath_) or findPinLocator(meshPath_).
  mesh.extendToShape();
  MStatus status;
  const MPlug pinned = MFnDependencyNode(mesh.node()).findPlug("ktPinnedVertexArray", true, &status);
  if (!status || pinned.isNull() || !pinned.isConnected()) return MPlug();
  MPlugArray connected;
  // Both directions are gathered, so an input or an output connection counts, and whichever the
  // array lists last is answered.
  pinned.connectedTo(connected, true, true);
  if (connected.length() == 0) return MPlug();
  return connected[connected.length() - 1];
}

// An exact type-name match; a node of any other type is not a pin locator.
bool isPinLocator(const MObject& node) { return MFnDependencyNode(node).typeName() == MString("pinLocator"); }

// A plug the wiring needs; a missing one is reported and ends the wiring.
bool findWiringPlug(const MObject& node, const char* name, const char* failure, MPlug& plug) {
  MStatus status;
  plug = MFnDependencyNode(node).findPlug(name, true, &status);
  if (status && !plug.isNull()) return true;
  MGlobal::displayError(failure);
  return false;
}

}  // namespace

// pin_ is set again by parseArgs, and the other two flags by doIt.
pinVertsCmd::pinVertsCmd() : pin_(false), hadAttribute_(false), locatorExisted_(false) {}
pinVertsCmd::~pinVertsCmd() = default;

void* pinVertsCmd::creator() { return new pinVertsCmd(); }

MSyntax pinVertsCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag("pb", "pinBool", MSyntax::kBoolean);
  return syntax;
}

bool pinVertsCmd::isUndoable() const { return true; }

MStatus pinVertsCmd::parseArgs(const MArgList& args) {
  MStatus status;
  MArgDatabase database(syntax(), args, &status);
  // Reset before parsing, so a call without -pb unpins.
  pin_ = false;  // no flag unpins
  if (status && database.isFlagSet("pb")) status = database.getFlagArgument("pb", 0, pin_);
  if (!status) status.perror("could not parse global message set");
  return status;
}

MStatus pinVertsCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;

  MGlobal::getActiveSelectionList(selection_);
  // The length counts selection entries, not vertices: many vertices of one mesh make a single
  // entry.
  if (selection_.length() == 0) return MS::kFailure;
  if (selection_.length() > 1) {
    MGlobal::displayError("Only works on one object at a time!");
    return MS::kFailure;
  }
  // Only vertex components pass the filter. An object selected without vertices never enters the
  // loop and leaves meshPath_ invalid, which redoIt and undoIt check.
  for (MItSelectionList items(selection_, MFn::kMeshVertComponent); !items.isDone(); items.next()) {
    MObject component;
    items.getDagPath(meshPath_, component);
    MFnDependencyNode shape(meshPath_.node());
    if (polyHelper::hasUVSelectionLocator(shape)) {
      MGlobal::displayError(
          "Cannot Pin an object if there is a UVNode attached to it. Hide Marked Edges on the object to avoid this "
          "error ");
      return MS::kFailure;
    }
    newIds_.clear();
    // The ids come in iteration order and may be unsorted; the pin path sorts them below.
    for (MItMeshVertex vertex(meshPath_, component); !vertex.isDone(); vertex.next()) newIds_.append(vertex.index());
    if (newIds_.length() == 0) {
      MGlobal::displayError("Must have at least 1 vertex selected!");
      return MS::kFailure;
    }
  }

  // findPinnedPlug also stores the plug in pinnedPlug_, which readPinnedIds uses next.
  hadAttribute_ = findPinnedPlug();
  // With no stored attribute, pinning keeps just the selected ids in newIds_.
  if (!pin_ && !hadAttribute_) return MS::kFailure;  // nothing to unpin
  if (hadAttribute_) {
    oldIds_ = readPinnedIds(pinnedPlug_);
    if (pin_) {
      for (unsigned int i = 0; i < oldIds_.length(); ++i) newIds_.append(oldIds_[i]);
      mathHelper::sortUnique(newIds_);
    } else {
      // Pins of vertices the mesh has lost go too.
      const int vertexCount = MFnMesh(meshPath_).numVertices();
      // The bound is the last valid index: with 100 vertices, ids above 99 are dropped along with
      // the unpinned ones.
      newIds_ = mathHelper::valuesNotAbove(mathHelper::subtractIntArrays(oldIds_, newIds_), vertexCount - 1);
    }
  }
  // Taken after the ids are settled; undoIt relies on it to decide whether to rebuild the locator.
  locatorExisted_ = hasPinLocator(meshPath_);
  return redoIt();
}

MStatus pinVertsCmd::redoIt() {
  // A selected object without selected vertices leaves no mesh path.
  if (!meshPath_.isValid()) return MS::kFailure;
  // Also reached on a redo after undoing a first pin, since that undo removed the attribute.
  if (!hadAttribute_) createPinnedAttribute();
  // Looked up again because the plug held from an earlier run may name an attribute that was since
  // removed and made anew.
  if (!findPinnedPlug()) return MS::kFailure;  // the attribute could not be made: its message was shown
  writeIds(newIds_);
  // Checked again rather than taken from doIt: an undo leaves the locator this made for pins that were
  // stored already, and a redo must not add a second one.
  if (!locatorExisted_ && !hasPinLocator(meshPath_)) {
    // The attribute must exist first: the locator's wiring connects from ktPinnedVertexArray.
    createPinLocator();
    if (findPinLocator(meshPath_).isNull()) {
      MGlobal::displayError(kLocatorMissing);
      return MS::kFailure;
    }
  }
  // An unpin that leaves no ids removes the attribute and the locator. When the mesh had no
  // locator, the one made just above is what removePinsWithTheirLocator finds; without it the call
  // would fail.
  if (!pin_ && newIds_.length() == 0 && !removePinsWithTheirLocator()) return MS::kFailure;
  MGlobal::clearSelectionList();
  return MS::kSuccess;
}

MStatus pinVertsCmd::undoIt() {
  if (!meshPath_.isValid()) return MS::kFailure;
  // A command that found no attribute was a first pin, so undoing it removes the attribute and the
  // locator it made.
  if (!hadAttribute_ && !removePinsWithTheirLocator()) return MS::kFailure;
  // The redo removed everything, so the attribute is rebuilt, and the locator only if one existed
  // before.
  if (!pin_ && newIds_.length() == 0) {
    createPinnedAttribute();
    if (locatorExisted_) createPinLocator();
  }
  // findPinnedPlug points pinnedPlug_ at the attribute that may just have been rebuilt before the
  // old ids go into it.
  if (hadAttribute_ && findPinnedPlug()) writeIds(oldIds_);
  // Brings back the selection that redoIt cleared.
  MGlobal::setActiveSelectionList(selection_, MGlobal::kReplaceList);
  return MS::kSuccess;
}

// --- The attribute ----------------------------------------------------------------------------------------

MPlug pinVertsCmd::addPinnedAttribute(MFnDependencyNode& node) {
  MFnGenericAttribute fn;
  MStatus status;
  // A generic attribute that accepts only int-array data, storable so the ids are saved with the
  // scene.
  const MObject attribute = fn.create("ktPinnedVertexArray", "ktparr", &status);
  if (status) {
    fn.addAccept(MFnData::kIntArray);
    fn.setKeyable(false);
    fn.setStorable(true);
    fn.setCached(false);
  } else {
    MGlobal::displayError("error creating generic attribute!");
  }
  if (!node.addAttribute(attribute, MFnDependencyNode::kLocalDynamicAttr))
    MGlobal::displayError("error adding the pinned attribute to the object!");
  // Found by its short name; a failure to add above also shows up here as a missing plug.
  MPlug plug = node.findPlug("ktparr", true, &status);
  if (!status || plug.isNull()) {
    MGlobal::displayError("error finding pinned plug!");
    return MPlug();
  }
  return plug;
}

void pinVertsCmd::writePinnedIds(MPlug& plug, const MIntArray& ids) {
  MStatus status;
  MFnIntArrayData fn;
  // Wraps a copy of ids as int-array data for setValue.
  MObject data = fn.create(ids, &status);
  if (!status) status.perror("error creating a new MObject from a IntArray");
  plug.setValue(data);
}

MIntArray pinVertsCmd::readPinnedIds(const MPlug& plug) {
  MIntArray ids;
  MObject data;
  // A plug without a value, or holding data of another type (status false below), yields an empty
  // array.
  if (!plug.getValue(data) || data.isNull()) return ids;
  MStatus status;
  const MFnIntArrayData fn(data, &status);
  if (status) fn.copyTo(ids);
  return ids;
}

bool pinVertsCmd::findPinnedPlug() {
  if (!meshPath_.isValid()) return false;
  MStatus status;
  const MPlug plug = MFnDependencyNode(meshPath_.node()).findPlug("ktparr", true, &status);
  if (!status || plug.isNull()) return false;
  pinnedPlug_ = plug;
  return true;
}

void pinVertsCmd::createPinnedAttribute() {
  MFnDependencyNode node(meshPath_.node());
  // On failure pinnedPlug_ becomes a null plug; redoIt's findPinnedPlug then reports the failure.
  pinnedPlug_ = addPinnedAttribute(node);
}

void pinVertsCmd::removePinnedAttribute() {
  // Found again: since this command found it, a later unpin may have removed the attribute and its undo
  // made a new one, and the plug held from then names an attribute that is gone.
  MFnDependencyNode node(meshPath_.node());
  if (!findPinnedPlug() || !node.removeAttribute(pinnedPlug_.attribute()))
    MGlobal::displayError("error removing the selected object message attribute to the object!");
}

void pinVertsCmd::writeIds(const MIntArray& ids) { writePinnedIds(pinnedPlug_, ids); }

bool pinVertsCmd::removePinsWithTheirLocator() {
  // The locator is found through the attribute's connection, so it must be looked up before the
  // attribute is removed.
  MObject locator = findPinLocator(meshPath_);
  if (locator.isNull()) {
    MGlobal::displayError(kLocatorMissing);
    return false;
  }
  removePinnedAttribute();
  // The transform is deleted, so the locator shape goes with it.
  MGlobal::deleteNode(locator);
  return true;
}

// --- The locator ------------------------------------------------------------------------------------------

bool pinVertsCmd::hasPinLocator(MDagPath& mesh) {
  const MPlug connected = pinnedConnection(mesh);
  return !connected.isNull() && isPinLocator(connected.node());
}

MObject pinVertsCmd::findPinLocator(MDagPath& mesh) {
  const MPlug connected = pinnedConnection(mesh);
  if (connected.isNull()) return MObject::kNullObj;
  if (!isPinLocator(connected.node())) {
    MGlobal::displayError("a connection already exists on the pinned Plug attribute that is not a pinLocator");
    return MObject::kNullObj;
  }
  MDagPath locator;
  // The first path to the connected shape is taken; its transform is what deletion and the caller
  // need.
  if (!MDagPath::getAPathTo(connected.node(), locator)) return MObject::kNullObj;
  return locator.transform();
}

void pinVertsCmd::createPinLocator() {
  // A copy, so the transform is read before the path is extended to the shape; the transform
  // supplies the visibility input.
  MDagPath shapePath = meshPath_;
  const MObject meshTransform = shapePath.transform();
  shapePath.extendToShape();
  const MObject shape = shapePath.node();

  MPlug outMesh, parentMatrix, shapeVisibility, transformVisibility, pinnedIds;
  if (!findWiringPlug(shape, "outMesh", "cannot find the outMesh attribute", outMesh)) return;
  if (!findWiringPlug(shape, "parentMatrix", "cannot find the parentMatrix attribute", parentMatrix)) return;
  // Element 0 of the parentMatrix array, the matrix of the shape's first instance.
  parentMatrix = parentMatrix.elementByLogicalIndex(0);
  if (!findWiringPlug(shape, "visibility", "cannot find the visibility attribute", shapeVisibility)) return;
  if (!findWiringPlug(meshTransform, "visibility", "cannot find the visibility attribute", transformVisibility))
    return;
  MStatus status;
  // Looked up without a message; its absence silently ends the wiring.
  pinnedIds = MFnDependencyNode(shape).findPlug("ktPinnedVertexArray", true, &status);
  if (!status) return;

  MDagModifier dagModifier;
  // The returned object is treated as the transform, and its shape is reached below through
  // extendToShape.
  const MObject transform = dagModifier.createNode(pinLocator::id, MObject::kNullObj, &status);
  if (!status) {
    MGlobal::displayError("cannot create pinnedLocatorNode");
    return;
  }
  dagModifier.renameNode(transform, "ktPinnedLocator");
  if (!dagModifier.doIt()) {
    MGlobal::displayError("cannot create pinnedLocatorNode");
    return;
  }

  // Pins are shown again when pinning next: the scene keeps the ids, not their display.
  MFnDependencyNode(transform).setDoNotWrite(true);
  MFnDagNode transformFn(transform, &status);
  if (!status) {
    status.perror("cannot attach the object to the MFnDagNode");
    return;
  }
  MDagPath locatorPath;
  transformFn.getPath(locatorPath);
  locatorPath.extendToShape();
  const MObject locator = locatorPath.node();
  MFnDependencyNode locatorFn(locator);
  locatorFn.setDoNotWrite(true);
  // Read after doIt, so it is the name the host gave the shape, used for the select below.
  const MString locatorName = locatorFn.name();

  MPlug inMesh, inWorldMatrix, inIds, inVisibility, outPosition, templated;
  if (!findWiringPlug(locator, "mInMesh", "cannot find the mInMesh attribute", inMesh)) return;
  if (!findWiringPlug(locator, "mInWorldMatrix", "cannot find the mInWorldMatrix attribute", inWorldMatrix)) return;
  if (!findWiringPlug(locator, "pointArray", "cannot find the pointArray attribute", inIds)) return;
  if (!findWiringPlug(locator, "mInTransVisibile", "cannot find the mInTransVisibile attribute", inVisibility)) return;
  if (!findWiringPlug(locator, "mOutPosition", "cannot find the mOutPosition attribute", outPosition)) return;
  if (!findWiringPlug(locator, "template", "cannot find the template attribute", templated)) return;
  // Templates the locator.
  templated.setValue(1);

  // Each connection is made on its own, so that one that cannot be made (an input the shape's visibility
  // has already) is named and the others are still made.
  struct Wire {
    // References to the plugs above; the array never outlives this function.
    const MPlug& source;
    const MPlug& destination;
    const char* failure;
  };
  const Wire wiring[] = {
      {transformVisibility, inVisibility, "cannot connect the transVisibilityMeshPlug to the inTransVisibilityArrayPlug"},
      {outMesh, inMesh, "cannot connect the outMeshPlug to the inMeshPlug"},
      {parentMatrix, inWorldMatrix, "cannot connect the xformMeshPlug to the inWorldMatrixPlug"},
      {pinnedIds, inIds, "cannot connect the selObjectPointPlug to the inPointArrayPlug"},
      {outPosition, shapeVisibility, "cannot connect the mOutPositionPlug to the visibilityMeshPlug"},
  };
  for (const Wire& wire : wiring) {
    MDGModifier modifier;
    if (!modifier.connect(wire.source, wire.destination) || !modifier.doIt()) MGlobal::displayError(wire.failure);
  }
  // Runs without echo and outside the undo queue.
  MGlobal::executeCommand("select " + melText::quoted(locatorName), false, false);
}
