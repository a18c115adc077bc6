// The modelling context's middle-button operations: delete, connect or subdivide, collapse, the merge onto
// the last-picked vertex, and the live extrude or bevel. They run the host's commands with undo on, so that
// the host's undo queue holds each operation; the merge and the extrude or bevel bracket their commands in
// one undo chunk, which is one step of the queue.
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MStringArray.h>

#include "core/melText.h"
#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "meshtools/modelingContext.h"

namespace {

const char* const kExtrudeCommand =
    "polyExtrudeFacet -constructionHistory 1 -keepFacesTogether 1 -divisions 1 -ltz .1 -twist 0 -taper 1 -off 0 "
    "-smoothingAngle 30";
const char* const kBevelCommand =
    "polyBevel -offset 0.0 -offsetAsFraction 0 -autoFit 1 -segments 1 -worldSpace 1 -uvAssignment 0 -fillNgons 1 "
    "-mergeVertices 1 -mergeVertexTolerance 0.0001 -smoothingAngle 30 -miteringAngle 180 -angleTolerance 180 -ch 1";

// An operation, recorded by the host's undo queue; true when it went through.
bool operate(const MString& command) { return MGlobal::executeCommand(command, false, true) == MS::kSuccess; }

// Opens ("-ock") or closes ("-cck") an undo chunk; the brackets are no steps of their own.
void undoChunk(const char* flag) { MGlobal::executeCommand(MString("undoInfo ") + flag, false, false); }

MString plugText(const MString& node, const char* attribute) { return melText::quoted(node + "." + attribute); }

}  // namespace

bool modelingContext::middleButtonOperation(int kind) {
  if (kind == 3) {
    if (!chunkOpen) return false;
    finishExtrudeOrBevel();
    return true;
  }
  bool done = false;
  switch (kind) {
    case 2:  // delete
      if (componentType == 3)
        done = operate("polyDelEdge -cv true -ch 1");
      else if (componentType == 1 || componentType == 2)
        done = operate("Delete");
      break;
    case 0:  // connect, or subdivide a single edge (one per side with mirror)
      if (componentType == 3) {
        const int edges = polyHelper::countSelectedEdges(pressSelection);
        done = operate(edges <= (mirror ? 2 : 1) ? "polySubdivideEdge -ws 0 -s 0 -dv 1 -ch 1"
                                                 : "polyConnectComponents -ch 1");
      } else if (componentType == 1) {
        done = operate("polyConnectComponents -ch 1");
      }
      break;
    case 1:  // collapse, or merge onto the vertex picked last
      if (componentType == 3) done = operate("polyCollapseEdge");
      if (hit.componentType == 1) done = mergeOntoPickedVertex() || done;
      if (componentType == 2) done = operate("polyCollapseEdge") || done;
      break;
    default: break;
  }
  MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
  // With no operation in the undo queue to give the selection back, the gesture records its change itself.
  if (!done && !pressSelection.isEmpty()) clearedWithoutOperation = true;
  return done;
}

bool modelingContext::isCurrentVertexPick(const rayIntersectionData& pick) const {
  if (pick.componentType != 1 || !pick.meshPath.isValid() || !pick.meshPath.hasFn(MFn::kMesh)) return false;
  MDagPath picked = pick.meshPath;
  picked.extendToShape();
  MDagPath selected;
  if (pressSelection.length() != 0 && pressSelection.getDagPath(0, selected)) {
    selected.extendToShape();
    if (!(selected == picked)) return false;
  }
  // The id still names the vertex the pick found where it found it: a deletion since would have renumbered it.
  const MFnMesh mesh(picked);
  if (pick.componentIndex < 0 || pick.componentIndex >= mesh.numVertices()) return false;
  MPoint position;
  mesh.getPoint(pick.componentIndex, position, MSpace::kWorld);
  return position.isEquivalent(pick.hitPoint, 1e-6);
}

bool modelingContext::mergeOntoPickedVertex() {
  if (!isCurrentVertexPick(hit) || (mirror && !isCurrentVertexPick(mirrorHit))) {
    MGlobal::displayWarning(
        "Merge: the vertex clicked last is not on the selected mesh, or has changed since. Click the vertex to merge "
        "onto.");
    return false;
  }
  MSelectionList kept;
  MGlobal::getActiveSelectionList(kept);
  undoChunk("-ock");
  const MString merge = MString("ktMergeVerts -mr ") + (mirror ? 1.0 : 0.0) + " -id " +
                        static_cast<double>(hit.componentIndex) + " -mId " +
                        static_cast<double>(mirrorHit.componentIndex) + " -ax " + static_cast<double>(mirrorAxis);
  // A refused merge has moved nothing: welding the selection then would join vertices the user did not ask for.
  const bool merged = operate(merge);
  if (merged) {
    MGlobal::setActiveSelectionList(kept, MGlobal::kReplaceList);
    operate("polyMergeVertex  -d .0001 -am 1 -ch 0");
  }
  undoChunk("-cck");
  return merged;
}

void modelingContext::startExtrudeOrBevel() {
  operationCenter = polyHelper::getSelectionCenter(pressSelection);
  // A click without a drag writes what this gesture dragged, which is nothing yet, not an earlier gesture's.
  extrudeDistance = 0.0f;
  bevelOffset = 0.0f;
  bevelSegments = 1;
  undoChunk("-ock");
  chunkOpen = true;
  const bool faces = componentType == 2;
  MStringArray made;
  MGlobal::executeCommand(faces ? kExtrudeCommand : kBevelCommand, made, false, true);
  operationNode = MString();
  translatePlug = MPlug();
  offsetPlug = MPlug();
  segmentsPlug = MPlug();
  MSelectionList named;
  MObject node;
  if (made.length() == 0 || !named.add(made[0]) || !named.getDependNode(0, node)) return;
  const MFnDependencyNode fn(node);
  if (faces) {
    translatePlug = fn.findPlug("localTranslateZ", true);
  } else {
    offsetPlug = fn.findPlug("offset", true);
    segmentsPlug = fn.findPlug("segments", true);
  }
  operationNode = made[0];
}

void modelingContext::setOperationPlugs() {
  if (!chunkOpen) return;
  // The press fixed the kind: the extrude's plug is there, or the bevel's (or neither, when the command failed).
  const bool faces = !translatePlug.isNull();
  const MPoint pressPoint = polyHelper::viewPointAtDepthOf(view, pressX, pressY, operationCenter);
  // The bevel's offset follows the horizontal movement alone; its segments the vertical.
  const MPoint cursorPoint = polyHelper::viewPointAtDepthOf(view, cursorX, faces ? cursorY : pressY, operationCenter);
  double d = pressPoint.distanceTo(cursorPoint);
  if (static_cast<short>(cursorX - pressX) < 0) d = -d;
  if (faces) {
    extrudeDistance = static_cast<float>(d);
    translatePlug.setValue(extrudeDistance);
    return;
  }
  bevelOffset = static_cast<float>(d / 10.0);
  const short dy = static_cast<short>(cursorY - pressY);
  bevelSegments = dy < 0 || dy / 50 == 0 ? 1 : dy / 50;
  offsetPlug.setValue(bevelOffset);
  segmentsPlug.setValue(bevelSegments);
}

void modelingContext::dragExtrudeOrBevel() {
  if (!chunkOpen) return;
  setOperationPlugs();
  view.refresh(false, false);
}

void modelingContext::finishExtrudeOrBevel() {
  if (!chunkOpen) return;
  // The final value as an undoable setAttr in the scene's unit, inside the chunk: the whole gesture, with
  // its final value, is then one step of the undo queue.
  if (operationNode.length() != 0) {
    if (!translatePlug.isNull()) {
      operate("setAttr " + plugText(operationNode, "localTranslateZ") + " " +
              static_cast<double>(meshHistory::cmToUIUnit(extrudeDistance)));
    } else {
      operate("setAttr " + plugText(operationNode, "offset") + " " +
              static_cast<double>(meshHistory::cmToUIUnit(bevelOffset)) + "; setAttr " +
              plugText(operationNode, "segments") + " " + static_cast<double>(bevelSegments));
    }
  }
  undoChunk("-cck");
  chunkOpen = false;
}
