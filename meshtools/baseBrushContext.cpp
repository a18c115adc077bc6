// The brush base: setup and cleanup through the context toolkit, the press that picks and prepares a
// stroke, the drag steps, the release that records the stroke, and the push/pull step of the base brush.
#include "meshtools/baseBrushContext.h"

#include <cmath>
#include <vector>

#include <maya/MCursor.h>
#include <maya/MFnCamera.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include "core/polyHelper.h"
#include "core/polygonSelect.h"
#include "core/rayIntersectionData.h"
#include "core/toolSettings.h"

namespace {

// Axis 0 is x, 1 is y and any other value is z; a reference is returned, so the component can be
// written in place.
double& axisOf(MVector& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// One 64-bit FNV-1a step per value.
std::uint64_t mix(std::uint64_t hash, int value) {
  // The cast keeps the bit pattern of negative values; the bytes are folded in low byte first,
  // each XORed and then multiplied by the 64-bit FNV prime.
  auto bits = static_cast<std::uint32_t>(value);
  for (int byte = 0; byte < 4; ++byte, bits >>= 8) {
    hash ^= bits & 0xffu;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

baseBrushContext::baseBrushContext() {
  // A brush's hover draws its ring alone, and the component type is refreshed at every press instead of
  // by the select-type callback.
  preselection = false;
  watchSelectType = false;
}

baseBrushContext::~baseBrushContext() = default;

// --- Activation --------------------------------------------------------------------------------------------

void baseBrushContext::toolOnSetup(MEvent& /*event*/) {
  setTitleString("Base Brush");
  setCursor(MCursor::crossHairCursor);
  setImage("grabBrushToolContext.bmp", MPxContext::kImage1);
  // onSetup runs before the toolkit is active and onActivate after it, so a derived brush can pick
  // whichever fits.
  onSetup();
  activateToolkit();
  onActivate();
}

void baseBrushContext::toolOffCleanup() {
  deactivateToolkit();
  onDeactivate();
  restoreLocalTumble();
}

void baseBrushContext::resetState() {
  contextToolkit::resetState();
  modified = selectionWasEmpty = false;
  perspective = true;
  lastSampleX = lastSampleY = 0;
  // The first stroke builds the neighbour lists.
  adjacencyVertexCount = 0;
  adjacencyTopology = 0;
  neighbours.clear();
  // An empty path fails isValid in beginStroke, and that alone forces the rebuild on the next
  // stroke.
  adjacencyPath = MDagPath();
  axisLockEnable = true;
}

void baseBrushContext::onActivate() {}

void baseBrushContext::onDeactivate() {}

void baseBrushContext::onPress(MEvent& /*event*/) {
  // A brush never selects: what the press found selected is let go.
  MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
}

void baseBrushContext::afterStroke() {}

void baseBrushContext::onSetup() {}

// --- Press -------------------------------------------------------------------------------------------------

void baseBrushContext::takeSettingsSnapshot() {
  hoverOn = false;
  view = M3dView::active3dView();
  MDagPath camera;
  view.getCamera(camera);
  perspective = !MFnCamera(camera).isOrtho();
  updateComponentType();
  // Per-gesture flags are cleared here; doPress and the button branches set them again.
  hasHit = componentPicking = radiusMode = dragged = false;
  snapshotSettings();
  // An empty prevHit path means this stroke has no previous hit yet.
  prevHit.meshPath = MDagPath();
  // A zero sample means "no earlier sample", which subStepCount turns into one step.
  lastSampleX = lastSampleY = 0;
  strength = 1.0f;
}

MStatus baseBrushContext::doPress(MEvent& event) {
  clearHoverDisplay();
  // The snapshot resets view, flags and component type before the press position and selection are
  // read, and componentPicking is set before any pick.
  takeSettingsSnapshot();
  event.getPosition(pressX, pressY);
  cursorX = pressX;
  cursorY = pressY;
  MGlobal::getActiveSelectionList(pressSelection);
  selectionWasEmpty = pressSelection.isEmpty();
  componentPicking = picksComponents();

  switch (event.mouseButton()) {
    case MEvent::kLeftMouse:
      // Every key makes the same pick and preparation; only the drag tells the strokes apart.
      pressLeft(event);
      onPress(event);
      return MS::kSuccess;
    case MEvent::kMiddleMouse:
      // A middle press with Shift or Control prepares nothing, yet onPress still clears the
      // selection.
      if (!event.isModifierShift() && !event.isModifierControl()) {
        // A radius drag, measured at the depth of whatever lies under the press.
        radiusMode = true;
        componentType = 0;
        if (pickAtPress(0, pressX, pressY)) hasHit = true;
      }
      onPress(event);
      return MS::kSuccess;
    default:
      onPress(event);
      // Other buttons run onPress and then the default handling of MPxContext.
      return MPxContext::doPress(event);
  }
}

void baseBrushContext::pressLeft(MEvent& /*event*/) {
  // With nothing selected the pick is for whole objects (type 0); otherwise it starts from the
  // last hit's type, which componentTypeFromSelectType may then replace.
  if (selectionWasEmpty) {
    componentType = 0;
  } else {
    componentType = hit.componentType;
    componentTypeFromSelectType();
  }
  // On a miss hasHit stays false, so drags only refresh and endStroke records nothing unless a
  // step set modified.
  if (!pickAtPress(componentType, pressX, pressY)) return;
  hasHit = true;
  beginStroke();
}

bool baseBrushContext::pickAtPress(int type, short x, short y) {
  std::vector<rayIntersectionData> hits;
  if (componentPicking) {
    polygonSelect::castRayAtHiliteList(view, x, y, hits);
  } else {
    // Because it adds to the list, pickSelection holds whatever was already selected as well as
    // the object under the cursor; the active list is then emptied.
    MGlobal::selectFromScreen(x, y, MGlobal::kAddToList, MGlobal::kWireframeSelectMethod);
    MGlobal::getActiveSelectionList(pickSelection);
    if (pickSelection.isEmpty()) return false;
    MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
    polygonSelect::castRayAtList(view, x, y, pickSelection, hits);
  }
  return takeStrokeHit(type, x, y, hits);
}

bool baseBrushContext::pickUnderCursor(int type, short x, short y) {
  // A face stroke (type 2) tries the faces around the last hit first, and the full ray cast runs
  // only if that fails.
  if (type == 2 && pickNearStroke(x, y)) return true;
  std::vector<rayIntersectionData> hits;
  if (componentPicking)
    polygonSelect::castRayAtHiliteList(view, x, y, hits);
  else
    polygonSelect::castRayAtList(view, x, y, pickSelection, hits);
  return takeStrokeHit(type, x, y, hits);
}

void baseBrushContext::beginStroke() {
  loadStrokePoints();
  // The neighbour lists walk every vertex: they are kept from stroke to stroke while the mesh, its vertex
  // count and its faces stay the same, and so is the height measured with them.
  const MFnMesh mesh(hit.meshPath);
  const int count = mesh.numVertices();
  MIntArray counts;
  MIntArray connects;
  mesh.getVertices(counts, connects);
  // Starts from the FNV-1a offset basis and folds face sizes before face vertex lists, so both the
  // counts and the vertex order feed the signature.
  std::uint64_t topology = 14695981039346656037ull;
  for (unsigned int i = 0; i < counts.length(); ++i) topology = mix(topology, counts[i]);
  for (unsigned int i = 0; i < connects.length(); ++i) topology = mix(topology, connects[i]);
  // The tables are rebuilt on any of four mismatches: no cached path, a different mesh, a new
  // vertex count or a new signature.
  if (!adjacencyPath.isValid() || !(adjacencyPath == hit.meshPath) || count != adjacencyVertexCount ||
      topology != adjacencyTopology) {
    adjacencyVertexCount = count;
    adjacencyTopology = topology;
    buildNeighbours();
    buildFaceTables(counts, connects, count);
    adjacencyPath = hit.meshPath;
    // Runs only on a rebuild, so on an unchanged mesh heightMeasure keeps the value from the first
    // stroke even after later strokes have moved points.
    measureHeight();
  }
  gatherBrushVertices();
  createSlideCopy();
  loadPinnedMask();
  // Every stroke that starts on a mesh turns the camera about the point it started at.
  if (perspective) polyHelper::setCenterOfInterest(view, hit.hitPoint);
  takeCameraDirections();
  prevHit = hit;
  prepareStroke();
}

void baseBrushContext::measureHeight() {
  // y = 0 counts as both a height and a depth.
  double lo = 0.0;
  double hi = 0.0;
  for (unsigned int i = 0; i < strokeStartPoints.length(); ++i) {
    const double y = strokeStartPoints[i].y;
    if (y < lo) lo = y;
    if (y > hi) hi = y;
  }
  heightMeasure = static_cast<float>(hi - lo) * 0.01f;
  displacementDivisor = 30;
}

void baseBrushContext::prepareStroke() {
  normals.clear();
  // Normals are not angle-weighted and are in world space, indexed by vertex id; strokeNormal and
  // the per-vertex push read this array.
  MFnMesh(hit.meshPath).getVertexNormals(false, normals, MSpace::kWorld);
}

// --- Drag --------------------------------------------------------------------------------------------------

MStatus baseBrushContext::doDrag(MEvent& event) {
  if (isNearPressPoint(event)) return MS::kSuccess;  // it has stored the event's position
  dragged = true;
  const bool shift = event.isModifierShift();
  const bool control = event.isModifierControl();
  if (event.mouseButton() == MEvent::kLeftMouse) {
    // Shift with Control is tested first, so it is never taken as Shift alone.
    if (shift && control)
      dragShiftCtrl();
    else if (shift)
      dragShift();
    else if (control)
      dragCtrl();
    else
      drag();
  } else if (!shift && !control) {
    // Redraws the view first so that the ring is drawn over a fresh image.
    view.refresh(false, false);
    dragRadius();
    showRadiusRing();
  }
  return MS::kSuccess;
}

void baseBrushContext::dragShift() {
  if (hasHit) {
    if (pickUnderCursor(2, cursorX, cursorY)) {
      gatherBrushVertices();
      smoothStroke();
      modified = true;
      prevHit = hit;
    }
    // A smooth step redraws only this view, while grab and push/pull pass true and redraw all
    // views.
    view.refresh(false, false);
  }
  // The sample advances even without a hit, so the next subStepCount measures from this point.
  lastSampleX = cursorX;
  lastSampleY = cursorY;
}

void baseBrushContext::drag() {
  if (hasHit) grabStroke();
  view.refresh(true, false);
  lastSampleX = cursorX;
  lastSampleY = cursorY;
}

void baseBrushContext::dragCtrl() {
  if (hasHit) pushPullStroke(false);
  view.refresh(true, false);
  lastSampleX = cursorX;
  lastSampleY = cursorY;
}

void baseBrushContext::dragShiftCtrl() {
  if (hasHit) pushPullStroke(true);
  view.refresh(true, false);
  lastSampleX = cursorX;
  lastSampleY = cursorY;
}

int baseBrushContext::subStepCount() const {
  if (lastSampleX == 0 && lastSampleY == 0) return 1;
  const double dy = lastSampleY - cursorY;
  const double dx = lastSampleX - cursorX;
  // A move of 45 pixels gives 45/20 = 2 steps; a move of 15 pixels gives 0, which is raised to 1.
  const int n = static_cast<int>(std::sqrt(dy * dy + dx * dx)) / 20;
  return n <= 0 ? 1 : n;
}

// --- Push and pull -----------------------------------------------------------------------------------------

void baseBrushContext::pushPullStroke(bool perVertex) {
  // The whole movement since the press, at the hit's depth: to the right pushes out, to the left pulls in.
  const MPoint from = polyHelper::viewPointAtDepthOf(view, pressX, pressY, hit.hitPoint);
  const MPoint to = polyHelper::viewPointAtDepthOf(view, cursorX, cursorY, hit.hitPoint);
  double amount = from.distanceTo(to);
  // The sign comes only from horizontal motion: a cursor left of the press makes the amount
  // negative, which pulls.
  if (static_cast<short>(cursorX - pressX) < 0) amount = -amount;

  const MVector n = strokeNormal(hit.meshPath);
  const MVector mirrored = mirrorVector(n);
  // intensity is read as a percentage, so 50 gives k = 0.5.
  const float k = static_cast<float>(intensity * 0.01);
  const unsigned int count = strokeStartPoints.length();
  // Each vertex's own normal is used only with perVertex and when a normal is cached for it;
  // otherwise the shared direction is used.
  const auto direction = [&](int v, const MVector& shared) {
    return perVertex && static_cast<unsigned int>(v) < normals.length() ? MVector(normals[static_cast<unsigned int>(v)])
                                                                        : shared;
  };
  for (unsigned int i = 0; i < softVertices.length() && i < softWeights.length(); ++i) {
    const int v = softVertices[i];
    // Vertices outside the stroke-start points are skipped.
    if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
    const MPoint begin = strokeStartPoints[static_cast<unsigned int>(v)];
    const MVector offset = direction(v, n) * static_cast<float>(softWeights[i]) * amount * k;
    MPoint out = begin + offset;
    if (lockAxis) snapToMirrorPlane(begin, out);
    if (setWorkingPoint(v, out)) printMove(v, offset, begin, workingPoints[static_cast<unsigned int>(v)]);
  }
  if (mirror) {
    for (unsigned int i = 0; i < mirrorSoftVertices.length() && i < mirrorSoftWeights.length(); ++i) {
      const int v = mirrorSoftVertices[i];
      if (v < 0 || static_cast<unsigned int>(v) >= count) continue;
      // A vertex the main side moved already takes the mirrored offset on top.
      const bool overlapping =
          static_cast<unsigned int>(v) < overlapMask.length() && overlapMask[static_cast<unsigned int>(v)] == 1;
      const MPoint begin =
          overlapping ? workingPoints[static_cast<unsigned int>(v)] : strokeStartPoints[static_cast<unsigned int>(v)];
      if (overlapping && toolSettings.strokeDebug) MGlobal::displayInfo(MString("Overlapping Vert: ") + v);
      const MVector offset = direction(v, mirrored) * static_cast<float>(mirrorSoftWeights[i]) * amount * k;
      if (setWorkingPoint(v, begin + offset)) printMove(v, offset, begin, workingPoints[static_cast<unsigned int>(v)]);
    }
  }

  slideVertices(hit.meshPath);
  // With no working points nothing is written and the accelerator is kept.
  if (workingPoints.length() == 0) return;
  writeWorkingPoints();
  freeHitAccelerator();
}

MVector baseBrushContext::strokeNormal(const MDagPath& mesh) const {
  const auto normalOf = [this](int v) {
    return v >= 0 && static_cast<unsigned int>(v) < normals.length() ? MVector(normals[static_cast<unsigned int>(v)])
                                                                     : MVector();
  };
  const MFnMesh fn(mesh);
  switch (hit.componentType) {
    // Type 1 is a vertex, 3 an edge and 2 a face; any other type uses the first soft vertex's
    // normal, or a zero vector when there is none.
    case 1: return normalOf(hit.componentIndex);
    case 3: {
      int2 ends = {0, 0};
      // If the edge lookup fails, the result is a zero vector.
      if (!fn.getEdgeVertices(hit.componentIndex, ends)) return MVector();
      return (normalOf(ends[0]) + normalOf(ends[1])).normal();
    }
    case 2: {
      MIntArray corners;
      fn.getPolygonVertices(hit.componentIndex, corners);
      MVector sum;
      for (unsigned int i = 0; i < corners.length(); ++i) sum += normalOf(corners[i]);
      return sum.normal();
    }
    default: return softVertices.length() != 0 ? normalOf(softVertices[0]) : MVector();
  }
}

MVector baseBrushContext::mirrorVector(const MVector& vector) const {
  const bool objectSpace = mirrorSpace == 0;
  // In object space the vector goes into the mirror mesh's space, the axis is negated there, and
  // it comes back to world space; in world space with axis 0, (1,2,3) becomes (-1,2,3).
  MVector v = objectSpace ? vector * mirrorHit.meshPath.inclusiveMatrixInverse() : vector;
  axisOf(v, mirrorAxis) = -axisOf(v, mirrorAxis);
  return objectSpace ? v * mirrorHit.meshPath.inclusiveMatrix() : v;
}

void baseBrushContext::afterGrabWrite() { freeHitAccelerator(); }

// --- Release -----------------------------------------------------------------------------------------------

MStatus baseBrushContext::doRelease(MEvent& event) {
  // The release position becomes the cursor before endStroke reads it.
  event.getPosition(cursorX, cursorY);
  endStroke();
  return MS::kSuccess;
}

void baseBrushContext::endStroke() {
  // A click without a drag, or a radius drag, records nothing.
  if (!radiusMode && dragged) {
    // The stroke is recorded when the press hit a mesh or any step changed the mesh.
    if (hasHit || modified) {
      MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
      recordStroke();
    }
    if (hasHit) {
      keepStrokeHit();
      afterStroke();
    }
  }
  // Cleared and closed on every release, including clicks and radius drags.
  modified = false;
  closeGesture();
}
