#include "core/meshHistory.h"

#include <maya/MDagModifier.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MGlobal.h>
#include <maya/MPlugArray.h>
#include <maya/MString.h>

namespace {

MPlug findPlug(const MObject& node, const char* name) {
  MFnDependencyNode fn(node);
  return fn.findPlug(name, true);
}

MPlug shapePlug(const MDagPath& mesh, const char* name) {
  MDagPath shape(mesh);
  shape.extendToShape();
  return findPlug(shape.node(), name);
}

MString shapePathName(const MDagPath& mesh) {
  MDagPath shape(mesh);
  shape.extendToShape();
  return shape.fullPathName();
}

// Names go into MEL text quoted, so that no name can end the command and start another.
MString quoted(const MString& text) { return MString("\"") + text + "\""; }

void readTriple(const MPlug& element, float& x, float& y, float& z) {
  x = element.child(0).asFloat();
  y = element.child(1).asFloat();
  z = element.child(2).asFloat();
}

// Offsets move as plug values in centimetres, the plugs' own unit: no scene unit stands between the two
// ends, so an offset comes back bit for bit in every unit, and the modifier can take the writes back.
void queueTripleWrite(const MPlug& element, float x, float y, float z, MDGModifier& modifier) {
  modifier.newPlugValueFloat(element.child(0), x);
  modifier.newPlugValueFloat(element.child(1), y);
  modifier.newPlugValueFloat(element.child(2), z);
}

// Moves the connections of one array element to another: the element's own when it has any, else those of
// its children one by one.
void queueConnectionMove(const MPlug& from, const MPlug& to, MDGModifier& modifier) {
  const auto moveOne = [&modifier](const MPlug& src, const MPlug& dst) {
    MPlugArray outgoing;
    src.connectedTo(outgoing, false, true);
    for (unsigned int k = 0; k < outgoing.length(); ++k) {
      modifier.disconnect(src, outgoing[k]);
      modifier.connect(dst, outgoing[k]);
    }
    MPlugArray incoming;
    src.connectedTo(incoming, true, false);
    if (incoming.length() == 1) {
      modifier.disconnect(incoming[0], src);
      modifier.connect(incoming[0], dst);
    }
  };
  if (from.isConnected()) {
    moveOne(from, to);
    return;
  }
  const unsigned int children = from.numChildren();
  for (unsigned int j = 0; j < children && j < to.numChildren(); ++j)
    if (from.child(j).isConnected()) moveOne(from.child(j), to.child(j));
}

// Queues the move of every element of one offset array onto the same logical index of another: its value
// and its connections; with clearSource the element it leaves is zeroed.
void queueOffsetsMove(const MPlug& from, const MPlug& to, bool clearSource, MDGModifier& modifier) {
  for (unsigned int p = 0; p < from.numElements(); ++p) {
    MStatus status;
    const MPlug element = from.elementByPhysicalIndex(p, &status);
    if (!status || element.isNull()) continue;
    const MPlug target = to.elementByLogicalIndex(element.logicalIndex());
    float x, y, z;
    readTriple(element, x, y, z);
    queueTripleWrite(target, x, y, z, modifier);
    queueConnectionMove(element, target, modifier);
    if (clearSource) queueTripleWrite(element, 0.0f, 0.0f, 0.0f, modifier);
  }
}

// The first plug connected into plug, disconnected from it on modifier (null when none).
MPlug queueDisconnectSource(const MPlug& plug, MDGModifier& modifier) {
  MPlugArray sources;
  plug.connectedTo(sources, true, false);
  if (sources.length() == 0) return MPlug();
  modifier.disconnect(sources[0], plug);
  return sources[0];
}

MStatus deleteNode(const MObject& node) {
  if (node.isNull()) return MS::kSuccess;
  MDGModifier modifier;
  MStatus status = modifier.deleteNode(node);
  if (status) status = modifier.doIt();
  return status;
}

bool nodeInScene(const MObject& node) {
  MStatus status;
  MFnDependencyNode fn(node, &status);
  return !node.isNull() && status;
}

float unitFactor(bool toUiUnit) {
  struct Unit {
    const char* name;
    float cmToUi;
    float uiToCm;
  };
  // "mi" keeps its rounded factor: scenes made with it hold lengths written with this very number.
  static const Unit units[] = {{"in", 0.3937008f, 2.54f},  {"ft", 0.0328084f, 30.48f},
                               {"yd", 0.010936133f, 91.44f}, {"mi", 6.214e-6f, 160934.4f},
                               {"mm", 10.0f, 0.1f},         {"km", 1e-5f, 100000.0f},
                               {"m", 0.01f, 100.0f}};
  MString answer("");
  MGlobal::executeCommand("currentUnit -q -l", answer, false, false);
  for (const Unit& unit : units)
    if (answer == unit.name) return toUiUnit ? unit.cmToUi : unit.uiToCm;
  return 1.0f;
}

}  // namespace

bool meshHistory::hasHistory(const MDagPath& mesh) {
  const MPlug inMesh = shapePlug(mesh, "inMesh");
  return !inMesh.isNull() && inMesh.isConnected();
}

bool meshHistory::hasTweaks(const MDagPath& mesh) {
  const MPlug pnts = shapePlug(mesh, "pnts");
  if (pnts.isNull()) return false;
  for (unsigned int i = 0; i < pnts.numElements(); ++i) {
    MStatus status;
    const MPlug element = pnts.elementByPhysicalIndex(i, &status);
    if (!status || element.isNull()) continue;
    float xyz[3];
    readTriple(element, xyz[0], xyz[1], xyz[2]);
    for (float v : xyz)
      if (!(v == 0.0f)) return true;  // a NaN counts as a tweak
  }
  return false;
}

MPlug meshHistory::disconnectMeshInput(const MDagPath& mesh) {
  const MPlug inMesh = shapePlug(mesh, "inMesh");
  MDGModifier modifier;
  const MPlug source = queueDisconnectSource(inMesh, modifier);
  if (source.isNull()) return MPlug();
  if (!modifier.doIt()) return MPlug();
  return source;
}

MPlug meshHistory::createOrigShape(const MDagPath& mesh, MFnDagNode& meshNode) {
  MDagModifier modifier;
  const MObject duplicateTransform = meshNode.duplicate(false, false);
  if (duplicateTransform.isNull()) return MPlug();
  MFnDagNode transformFn(duplicateTransform);
  const MObject copiedShape = transformFn.child(0);
  MFnDagNode copyFn(copiedShape);
  modifier.commandToExecute(MString("setAttr ") + quoted(copyFn.fullPathName() + ".intermediateObject") + " true");
  const MPlug outMesh = findPlug(copiedShape, "outMesh");
  modifier.renameNode(copiedShape, copyFn.name() + "Orig");
  modifier.reparentNode(copiedShape, mesh.transform());
  modifier.commandToExecute(MString("delete ") + quoted(transformFn.fullPathName()));
  if (!modifier.doIt()) {
    // The copy goes back under its own transform, and both go.
    modifier.undoIt();
    deleteNode(nodeInScene(duplicateTransform) ? duplicateTransform : copiedShape);
    return MPlug();
  }
  return outMesh;
}

MStatus meshHistory::moveTweaksToTweakNode(const MDagPath& mesh, const MObject& tweakNode, MDGModifier& modifier) {
  const MPlug pnts = shapePlug(mesh, "pnts");
  const MPlug tweak = findPlug(tweakNode, "tweak");
  if (pnts.isNull() || tweak.isNull()) return MS::kInvalidParameter;
  queueOffsetsMove(pnts, tweak, true, modifier);
  return MS::kSuccess;
}

MStatus meshHistory::moveTweaksToMesh(const MDagPath& mesh, const MObject& tweakNode) {
  const MPlug pnts = shapePlug(mesh, "pnts");
  const MPlug tweak = findPlug(tweakNode, "tweak");
  if (pnts.isNull() || tweak.isNull()) return MS::kInvalidParameter;
  MDGModifier modifier;
  queueOffsetsMove(tweak, pnts, false, modifier);
  return modifier.doIt();
}

MStatus meshHistory::insertModifierNode(const MDagPath& mesh, MObject& modifierNode, MObject& tweakNode,
                                        bool& hadHistory, bool& hadTweaks) {
  const MPlug meshInput = shapePlug(mesh, "inMesh");
  const MPlug modifierInput = findPlug(modifierNode, "inMesh");
  const MPlug modifierOutput = findPlug(modifierNode, "outMesh");
  const MPlug tweakInput = hadTweaks ? findPlug(tweakNode, "inputPolymesh") : MPlug();
  const MPlug tweakOutput = hadTweaks ? findPlug(tweakNode, "output") : MPlug();
  if (meshInput.isNull() || modifierInput.isNull() || modifierOutput.isNull() ||
      (hadTweaks && (tweakInput.isNull() || tweakOutput.isNull()))) {
    MGlobal::displayError("cannot insert the node into the mesh's history: a mesh attribute is missing");
    return MS::kInvalidParameter;
  }

  // Each step runs on a modifier of its own. A refused step takes back every step before it, last first,
  // so that the mesh keeps its input, its points and its tweaks, and no node made on the way stays behind.
  MDGModifier unhook;
  MDGModifier tweaks;
  MDGModifier link;
  MObject origShape;
  const auto refuse = [&](const char* message, const MStatus& status) {
    link.undoIt();
    if (!origShape.isNull()) deleteNode(origShape);
    tweaks.undoIt();
    unhook.undoIt();
    MGlobal::displayError(message);
    return status;
  };

  MPlug upstream = queueDisconnectSource(meshInput, unhook);
  MStatus status = unhook.doIt();
  if (!status) return refuse("cannot insert the node into the mesh's history: its input cannot be taken off", status);

  MPlug chainInput = modifierInput;
  if (hadTweaks) {
    if (!moveTweaksToTweakNode(mesh, tweakNode, tweaks)) return refuse("error setting tweaks on node", MS::kFailure);
    chainInput = tweakInput;
    tweaks.connect(tweakOutput, modifierInput);
    status = tweaks.doIt();
    if (!status) return refuse("error setting tweaks on node", status);
  }

  if (!hadHistory) {
    MDagPath shape(mesh);
    shape.extendToShape();
    MFnDagNode shapeFn(shape);
    upstream = createOrigShape(shape, shapeFn);
    if (upstream.isNull()) return refuse("cannot create the intermediate shape of the mesh", MS::kFailure);
    origShape = upstream.node();
  }

  if (!upstream.isNull()) link.connect(upstream, chainInput);
  link.connect(modifierOutput, meshInput);
  status = link.doIt();
  if (!status) return refuse("cannot connect the node into the mesh's history", status);
  return MS::kSuccess;
}

MStatus meshHistory::removeModifierNode(const MDagPath& mesh, MObject& modifierNode, MObject& tweakNode,
                                        bool& hadHistory, bool& hadTweaks) {
  const MPlug meshInput = shapePlug(mesh, "inMesh");
  MPlug chainInput = findPlug(modifierNode, "inMesh");
  const MPlug modifierOutput = findPlug(modifierNode, "outMesh");
  if (meshInput.isNull() || chainInput.isNull() || modifierOutput.isNull()) {
    MGlobal::displayError("cannot take the node out of the mesh's history: a mesh attribute is missing");
    return MS::kInvalidParameter;
  }

  MStatus result;
  if (hadTweaks) {
    chainInput = findPlug(tweakNode, "inputPolymesh");
    result = moveTweaksToMesh(mesh, tweakNode);
  }
  MDGModifier unlink;
  unlink.disconnect(modifierOutput, meshInput);
  const MPlug source = queueDisconnectSource(chainInput, unlink);
  if (hadHistory && !source.isNull()) unlink.connect(source, meshInput);
  MStatus status = unlink.doIt();
  if (!status) result = status;

  if (nodeInScene(modifierNode)) deleteNode(modifierNode);
  if (nodeInScene(tweakNode)) deleteNode(tweakNode);  // disconnected now; left alone it would pile up

  if (!hadHistory && status) {
    MDGModifier bake;
    if (!source.isNull()) bake.connect(source, meshInput);
    bake.commandToExecute(MString("delete -constructionHistory ") + quoted(shapePathName(mesh)));
    status = bake.doIt();
    if (!status) result = status;
  }
  modifierNode = MObject::kNullObj;
  tweakNode = MObject::kNullObj;
  return result;
}

float meshHistory::cmToUIUnitFactor() { return unitFactor(true); }

float meshHistory::uiUnitToCmFactor() { return unitFactor(false); }

float meshHistory::cmToUIUnit(float length) { return unitFactor(true) * length; }
