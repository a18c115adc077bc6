// The settings command's actions on the scene: storing and taking back pins, the pin display refresh, the
// UV polygon object, and framing the camera on the surface under the cursor.
#include <windows.h>

#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFn.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MSelectionList.h>

#include "core/mathHelper.h"
#include "core/pinVertsCmd.h"
#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/rayIntersectionData.h"
#include "core/setCommands.h"

namespace {

// The component kind customFrame passes to polygonSelect::pickHit.
constexpr int kFaceComponent = 2;

// Finds the shape's "ktparr" attribute, which readPinnedIds and writePinnedIds use for the pinned
// ids. It answers a null plug when the node lacks it, and every caller takes that to mean the
// shape has no pins.
MPlug pinnedPlugOf(const MFnDependencyNode& node) {
  MStatus status;
  const MPlug plug = node.findPlug("ktparr", true, &status);
  return status ? plug : MPlug();
}

// Removes a shape's pins, with the locator that showed them: left behind, it would keep drawing them and
// keep the shape's visibility, so that the next pinning could not show its own.
void removePins(MDagPath& shape, const MPlug& pinned) {
  // A null locator, meaning none was found, is left alone; the attribute is removed either way.
  MObject locator = pinVertsCmd::findPinLocator(shape);
  MFnDependencyNode node(shape.node());
  node.removeAttribute(pinned.attribute());
  if (!locator.isNull()) MGlobal::deleteNode(locator);
}

}  // namespace

// Collects the vertex ids of the selected vertex components, merges them into the mesh's stored
// pins, writes them back, redraws the pins and clears the selection.
void setCommands::setPinValues() {
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  // Exactly one selected item is required, since every collected id is written to the single mesh
  // that path holds after the loop.
  if (active.length() != 1) return;
  MIntArray ids;
  MDagPath path;
  for (MItSelectionList items(active, MFn::kMeshVertComponent); !items.isDone(); items.next()) {
    MObject component;
    items.getDagPath(path, component);
    for (MItMeshVertex vertex(path, component); !vertex.isDone(); vertex.next()) ids.append(vertex.index());
  }
  // With no vertex component selected, for example a whole object, nothing is stored and no
  // attribute is added.
  if (ids.length() == 0) return;

  MFnDependencyNode node(path.node());
  MPlug pinned = pinnedPlugOf(node);
  // Selected ids are appended to the stored ones before sortUnique, so earlier pins are kept
  // rather than replaced.
  if (!pinned.isNull()) {
    const MIntArray stored = pinVertsCmd::readPinnedIds(pinned);
    for (unsigned int i = 0; i < stored.length(); ++i) ids.append(stored[i]);
    mathHelper::sortUnique(ids);
  } else {
    pinned = pinVertsCmd::addPinnedAttribute(node);
    // If the attribute could not be added, nothing is written or redrawn and the selection stays
    // as it was.
    if (pinned.isNull()) return;
  }
  pinVertsCmd::writePinnedIds(pinned, ids);
  refreshPinDisplay();
  // Runs the deselect with neither echo nor an undo entry.
  MGlobal::executeCommand("select -d", false, false);
}

// Takes the pins off every hilited shape that has them and selects, in their place, the
// still-existing vertices they named.
void setCommands::unPinValues() {
  MSelectionList hilited;
  MGlobal::getHiliteList(hilited);
  MSelectionList formerlyPinned;
  for (unsigned int i = 0; i < hilited.length(); ++i) {
    MDagPath shape;
    // extendToShape moves a hilited transform to its shape, where the attribute lives; items with
    // no shape are skipped.
    if (!hilited.getDagPath(i, shape) || !shape.extendToShape()) continue;
    const MPlug pinned = pinnedPlugOf(MFnDependencyNode(shape.node()));
    if (pinned.isNull()) continue;
    // Ids of vertices the mesh has lost since they were pinned are not selected.
    MStatus status;
    // On a non-mesh the status fails and no id passes the filter below, yet its pins are still
    // removed. Example: with 8 vertices, stored {3, 9, -1} keeps only {3}.
    const int vertexCount = MFnMesh(shape, &status).numVertices();
    MIntArray ids;
    const MIntArray stored = pinVertsCmd::readPinnedIds(pinned);
    for (unsigned int k = 0; k < stored.length(); ++k)
      if (status && stored[k] >= 0 && stored[k] < vertexCount) ids.append(stored[k]);
    // The ids are read before this call, since the attribute goes with it.
    removePins(shape, pinned);
    // A shape with no surviving ids still loses its pins but adds nothing to the new selection.
    if (ids.length() == 0) continue;
    MFnSingleIndexedComponent componentFn;
    const MObject component = componentFn.create(MFn::kMeshVertComponent);
    componentFn.addElements(ids);
    formerlyPinned.add(shape, component);
  }
  refreshPinDisplay();
  // Replacing with an empty list clears the selection when nothing was pinned.
  MGlobal::setActiveSelectionList(formerlyPinned, MGlobal::kReplaceList);
}

// Writes polyHelper::getPinnedPoints into the "parr" points of the node named
// "ktLoomWorksDrawPinLocator"; it returns silently when no such node exists.
void setCommands::refreshPinDisplay() {
  MSelectionList named;
  if (!named.add("ktLoomWorksDrawPinLocator")) return;
  MDagPath display;
  if (!named.getDagPath(0, display)) return;
  // The named node may be a transform; its shape carries "parr".
  display.extendToShape();
  MStatus status;
  MPlug points = MFnDependencyNode(display.node()).findPlug("parr", true, &status);
  if (!status) {
    status.perror("cannot find parr attribute");
    return;
  }
  MFnPointArrayData fn;
  MObject data = fn.create(polyHelper::getPinnedPoints(), &status);
  if (!status) status.perror("error creating a new MObject from a PointArray");
  points.setValue(data);
}

void setCommands::buildUVObject() {
  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  for (unsigned int i = 0; i < active.length(); ++i) {
    MDagPath path;
    active.getDagPath(i, path);
    // Paths for which isDrivenByUVEditNode answers true get no UV polygon object.
    if (!polyHelper::isDrivenByUVEditNode(path)) polyHelper::createUVPolyObject(path);
  }
}

// Sets the camera's centre of interest at the surface point under the cursor, keeping the user's
// selection as it was.
void setCommands::customFrame() {
  M3dView view = M3dView::active3dView();
  POINT cursor;
  if (!polygonSelect::getCursorPosition(cursor, view)) return;
  // selectFromScreen and the depth read take screen coordinates narrower than POINT's.
  const short x = static_cast<short>(cursor.x);
  const short y = static_cast<short>(cursor.y);
  // Nothing drawn under the cursor: nothing to frame. Viewport 2.0's depth buffer does not tell, so there
  // the pick below decides alone.
  if (view.getRendererName(nullptr) != M3dView::kViewport2Renderer) {
    // 1.0 is the far-plane depth of a cleared buffer, so a failed read and an empty pixel both
    // return.
    float depth = 1.0f;
    if (!view.readDepthMap(static_cast<unsigned short>(x), static_cast<unsigned short>(y), 1, 1,
                           reinterpret_cast<unsigned char*>(&depth), M3dView::kDepth_Float) ||
        depth == 1.0f)
      return;
  }

  MSelectionList kept;
  MGlobal::getActiveSelectionList(kept);
  // Clearing first means underCursor holds only what the screen pick found, not the user's earlier
  // selection.
  MGlobal::clearSelectionList();
  MGlobal::selectFromScreen(x, y, MGlobal::kAddToList, MGlobal::kSurfaceSelectMethod);
  MSelectionList underCursor;
  MGlobal::getActiveSelectionList(underCursor);
  if (underCursor.length() != 0) {
    std::vector<rayIntersectionData> hits;
    if (polygonSelect::castRayAtList(view, x, y, underCursor, hits)) {
      bool near = false;
      // The near flag is not used; the hit point is applied regardless.
      const rayIntersectionData hit = polygonSelect::pickHit(kFaceComponent, view, x, y, hits, near);
      polyHelper::setCenterOfInterest(view, hit.hitPoint);
    }
  }
  // The kept selection comes back on every path past the clear, hit or not.
  MGlobal::setActiveSelectionList(kept, MGlobal::kReplaceList);
}
