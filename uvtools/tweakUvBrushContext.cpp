// The tweak UV brush: the radius swap, the stroke's preparation on a proxy of the UV link registry, the
// press that takes the shell, the relax and shell-unfold steps on the scratch copy, the shell move and the
// stroke driver both UV brushes share, and the stretch colours after a stroke.
#include "uvtools/tweakUvBrushContext.h"

#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MVector.h>

#include "core/mathHelper.h"
#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "core/toolSettings.h"
#include "uvtools/uvLinkRegistry.h"

namespace {

const char* const kNotAProxy = "this brush only works on custom uv polygon objects!";
// The relax step's and the shell unfold's command texts, as the UV window's own tools write them.
const char* const kRelaxUnfold = "unfold -i 1250 -ss 0.001 -gb 0 -gmb 0.5 -pub 0 -ps  0 -us off ";
const char* const kShellUnfold = "unfold -i 1250 -ss 0.001 -gb 0 -gmb 0.5 -pub 0 -ps  0 -us off";

// The scratch copy's UVs of these ids, as a list of one item; an empty list when there are none, since an
// item with an empty component would stand for the whole mesh.
MSelectionList uvComponentList(const MDagPath& scratch, MIntArray ids) {
  MSelectionList list;
  if (ids.length() == 0) return list;
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshMapComponent);
  if (!fn.addElements(ids)) MGlobal::displayError("could not add elements!\n");
  list.add(scratch, component);
  return list;
}

MDagPath shapeOf(const MDagPath& path) {
  MDagPath shape = path;
  shape.extendToShape();
  return shape;
}

bool inRange(int id, unsigned int count) { return id >= 0 && static_cast<unsigned int>(id) < count; }

}  // namespace

// --- Activation --------------------------------------------------------------------------------------------

void tweakUvBrushContext::swapInUvRadius(baseBrushContext& brush, double& saved) {
  saved = toolSettings.brushRadius;
  toolSettings.brushRadius = toolSettings.uvBrushRadius;
  brush.radiusAtPress = toolSettings.brushRadius;
}

void tweakUvBrushContext::swapOutUvRadius(double saved) {
  // The radius as the user left it is the UV brushes' from now on; the other tools get theirs back.
  toolSettings.uvBrushRadius = toolSettings.brushRadius;
  toolSettings.brushRadius = saved;
}

void tweakUvBrushContext::leaveMeshSettings(baseBrushContext& brush) {
  brush.axisLockEnable = false;
  // A proxy's points are UVs: projecting them onto a slide surface would throw them away.
  brush.slideEnable = false;
}

void tweakUvBrushContext::onActivate() {
  setImage("unwrapUVBrushToolContext.bmp", MPxContext::kImage1);
  swapInUvRadius(*this, savedBrushRadius);
  leaveMeshSettings(*this);
}

void tweakUvBrushContext::onDeactivate() { swapOutUvRadius(savedBrushRadius); }

// --- Press -------------------------------------------------------------------------------------------------

bool tweakUvBrushContext::findScratchCopy(const MDagPath& proxy, MDagPath& scratch) {
  scratch = MDagPath();
  bool found = false;
  for (uvLinkRecord* record : uvLinkRegistry::records()) {
    MDagPath recordProxy;
    if (!record->proxy(recordProxy) || !(recordProxy == proxy)) continue;
    // The last record of the proxy wins.
    MDagPath copy;
    found = record->scratchCopy(copy);
    scratch = found ? copy : MDagPath();
  }
  return found;
}

void tweakUvBrushContext::prepareStroke() {
  borderFlags.clear();
  kPrime = meshHistory::cmToUIUnitFactor();
  scratchNode = MObject::kNullObj;
  scratchPath = MDagPath();
  ready = true;
  const MDagPath proxy = shapeOf(adjacencyPath);
  if (!polyHelper::hasUVProxyLink(proxy)) {
    MGlobal::displayWarning(kNotAProxy);
    ready = false;
    return;
  }
  if (findScratchCopy(proxy, scratchPath)) scratchNode = scratchPath.node();
  proxyU = MFloatArray(workingPoints.length(), 1.0f);
  proxyV = MFloatArray(workingPoints.length(), 1.0f);
  syncScratchUVs();
  borderFlags.assign(workingPoints.length(), 0);
  for (MItMeshVertex it(proxy); !it.isDone(); it.next())
    if (it.onBoundary() && inRange(it.index(), workingPoints.length())) borderFlags[static_cast<std::size_t>(it.index())] = 1;
  relaxFactor = static_cast<float>(toolSettings.smoothUvIntensity) * 0.01f;
}

MIntArray tweakUvBrushContext::shellUnderHit(baseBrushContext& brush) {
  const MIntArray h = polyHelper::getHitVertices(brush.hit);
  if (h.length() == 0) return MIntArray();
  return polyHelper::getVertexIsland(h[0], brush.adjacencyPath);
}

void tweakUvBrushContext::onPress(MEvent& event) {
  MGlobal::getHiliteList(savedHilite);
  MGlobal::setActiveSelectionList(MSelectionList(), MGlobal::kReplaceList);
  // A shell belongs to the press that took it: a later drag with other keys must not move an earlier
  // press's shell, which may be another proxy's and longer than this one's points.
  shell.clear();
  shellBorderUvs.clear();
  shellInteriorUvs.clear();
  if (!hasHit) return;
  k = meshHistory::uiUnitToCmFactor();
  const bool control = event.isModifierControl();
  const bool shift = event.isModifierShift();
  if (!control || !ready) return;
  shell = shellUnderHit(*this);
  if (!shift) return;

  MIntArray border = polyHelper::getBoundaryVertices(shell, adjacencyPath);
  MIntArray interior = mathHelper::subtractIntArrays(shell, border);
  const auto unpinned = [this](const MIntArray& ids) {
    MIntArray kept;
    for (unsigned int i = 0; i < ids.length(); ++i)
      if (!isPinned(ids[i])) kept.append(ids[i]);
    return kept;
  };
  border = unpinned(border);
  interior = unpinned(interior);
  if (!scratchPath.isValid()) {
    MGlobal::displayError("not a valid dag path");
    ready = false;
    return;
  }
  shellInteriorUvs = uvComponentList(scratchPath, interior);
  shellBorderUvs = uvComponentList(scratchPath, border);
  restoreHilite();
}

// --- The scratch copy --------------------------------------------------------------------------------------

void tweakUvBrushContext::syncScratchUVs() {
  // Nothing to keep in step when the scratch copy is gone; the steps that need it say so.
  if (!scratchPath.isValid()) return;
  const unsigned int count = workingPoints.length();
  if (proxyU.length() != count) proxyU.setLength(count);
  if (proxyV.length() != count) proxyV.setLength(count);
  for (unsigned int i = 0; i < count; ++i) {
    proxyU[i] = static_cast<float>(workingPoints[i].x) * kPrime / 10.0f;
    proxyV[i] = static_cast<float>(workingPoints[i].z) * kPrime / 10.0f;
  }
  MFnMesh scratch(scratchPath);
  scratchUvSet = scratch.currentUVSetName();
  const int uvCount = scratch.numUVs(scratchUvSet);
  const MFnMesh proxy(hit.meshPath);
  const int vertexCount = proxy.numVertices();
  if (!scratch.setUVs(proxyU, proxyV, &scratchUvSet)) MGlobal::displayError("cannot set uvs on Mesh");
  if (uvCount != vertexCount) {
    MIntArray counts, ids;
    proxy.getVertices(counts, ids);
    if (!scratch.assignUVs(counts, ids, &scratchUvSet)) MGlobal::displayError("cannot assign uvs on Mesh");
  }
}

void tweakUvBrushContext::unfoldSelected(const MSelectionList& uvs, const char* command) {
  MGlobal::setActiveSelectionList(uvs, MGlobal::kReplaceList);
  MGlobal::executeCommand(command, false, false);
}

void tweakUvBrushContext::restoreHilite() {
  if (!savedHilite.isEmpty()) MGlobal::setActiveSelectionList(savedHilite, MGlobal::kReplaceList);
}

bool tweakUvBrushContext::readUnfolded() {
  unfoldedU.clear();
  unfoldedV.clear();
  const MFnMesh scratch(scratchPath);
  return scratch.getUVs(unfoldedU, unfoldedV, &scratchUvSet) && unfoldedU.length() == workingPoints.length() &&
         unfoldedV.length() == workingPoints.length();
}

void tweakUvBrushContext::relaxStep() {
  MIntArray free;
  for (unsigned int i = 0; i < softVertices.length(); ++i) {
    const int v = softVertices[i];
    if (isPinned(v)) continue;
    if (toolSettings.pinBorderEdges && inRange(v, static_cast<unsigned int>(borderFlags.size())) &&
        borderFlags[static_cast<std::size_t>(v)] != 0)
      continue;
    free.append(v);
  }
  // Without its scratch copy the step has nothing to unfold and nothing to read back.
  if (!scratchPath.isValid()) {
    MGlobal::displayError("not a valid dag path");
    return;
  }
  // With every UV under the brush held there is nothing to relax.
  if (free.length() == 0) return;
  unfoldSelected(uvComponentList(scratchPath, free), kRelaxUnfold);
  restoreHilite();
  if (!readUnfolded()) return;

  const unsigned int count = workingPoints.length();
  for (unsigned int i = 0; i < softVertices.length() && i < softWeights.length(); ++i) {
    const int g = softVertices[i];
    // A pinned UV is held by the unfold; it is left exactly where it is.
    if (!inRange(g, count) || isPinned(g)) continue;
    const auto id = static_cast<unsigned int>(g);
    const double scale = static_cast<double>(k) * 10.0;
    const MPoint target(static_cast<double>(unfoldedU[id]) * scale, 0.0, static_cast<double>(unfoldedV[id]) * scale);
    MPoint& p = workingPoints[id];
    const double ease = static_cast<double>(static_cast<float>(softWeights[i]) * strength * relaxFactor);
    p.x += (target.x - p.x) * ease;
    p.z += (target.z - p.z) * ease;
  }
  syncScratchUVs();
}

void tweakUvBrushContext::unfoldShell() {
  if (!scratchPath.isValid()) {
    MGlobal::displayError("not a valid dag path");
    return;
  }
  // An empty list would make the unfold take whatever else is selected.
  if (!shellBorderUvs.isEmpty()) unfoldSelected(shellBorderUvs, kShellUnfold);
  if (!shellInteriorUvs.isEmpty()) unfoldSelected(shellInteriorUvs, kShellUnfold);
  restoreHilite();
  if (!readUnfolded()) return;
  // Only the shell's unpinned UVs were unfolded: the other points stay exactly where they are rather than
  // take the rounding of a trip through the scratch copy's UVs.
  const unsigned int count = workingPoints.length();
  for (unsigned int i = 0; i < shell.length(); ++i) {
    if (!inRange(shell[i], count) || isPinned(shell[i])) continue;
    const auto id = static_cast<unsigned int>(shell[i]);
    workingPoints[id].x = static_cast<double>(unfoldedU[id] * k * 10.0f);
    workingPoints[id].z = static_cast<double>(unfoldedV[id] * k * 10.0f);
  }
  syncScratchUVs();
}

// --- Shell move --------------------------------------------------------------------------------------------

void tweakUvBrushContext::moveShell(baseBrushContext& brush, const MIntArray& shell) {
  // The cursor's movement since the press at the hit's depth, measured between the rays of two pixels, so
  // that the shell is back where it started with the cursor back on the press.
  const MPoint start = brush.hit.hitPoint;
  short sx = 0;
  short sy = 0;
  brush.view.worldToView(start, sx, sy);
  const MPoint from = polyHelper::viewPointAtDepthOf(brush.view, sx, sy, start);
  const MPoint to =
      polyHelper::viewPointAtDepthOf(brush.view, brush.cursorX + sx - brush.pressX, brush.cursorY + sy - brush.pressY, start);
  const MVector offset = to - from;
  const unsigned int count = brush.workingPoints.length();
  for (unsigned int i = 0; i < shell.length(); ++i) {
    if (!inRange(shell[i], count)) continue;
    const auto id = static_cast<unsigned int>(shell[i]);
    brush.workingPoints[id] = brush.strokeStartPoints[id] + offset;
  }
}

// --- Stroke drivers ----------------------------------------------------------------------------------------

void tweakUvBrushContext::runStroke(baseBrushContext& brush, bool ready, bool repick, const std::function<void()>& step) {
  if (brush.hasHit) {
    brush.resetStrength();
    bool moved = true;
    if (repick) {
      moved = brush.pickUnderCursor(2, brush.cursorX, brush.cursorY);
      if (moved) brush.gatherBrushVertices();
    }
    if (!ready) {
      // Nothing moves, and the release records nothing.
      brush.freeHitAccelerator();
      brush.radiusMode = true;
      brush.lastSampleX = brush.cursorX;
      brush.lastSampleY = brush.cursorY;
      return;
    }
    if (moved) step();
    brush.writeWorkingPoints();
    brush.freeHitAccelerator();
    brush.view.refresh(true, false);
  }
  brush.lastSampleX = brush.cursorX;
  brush.lastSampleY = brush.cursorY;
}

void tweakUvBrushContext::moveShellStroke(baseBrushContext& brush, bool ready, const MIntArray& shell) {
  runStroke(brush, ready, false, [&brush, &shell] { moveShell(brush, shell); });
}

void tweakUvBrushContext::relaxStroke() {
  runStroke(*this, ready, true, [this] {
    relaxStep();
    modified = true;
    prevHit = hit;
  });
}

void tweakUvBrushContext::unfoldShellStroke() {
  runStroke(*this, ready, false, [this] {
    // A shell is taken only at a Shift + Ctrl press.
    if (shell.length() == 0) return;
    unfoldShell();
    modified = true;
    prevHit = hit;
  });
}

void tweakUvBrushContext::dragShift() {
  relaxStroke();
  showSoftSelection();
}

void tweakUvBrushContext::drag() {
  mirror = false;
  // The mirror plane of the mesh tools means nothing on a proxy: U = 0 would be held at x = 0.
  lockAxis = false;
  if (!ready) {
    // As the drivers: nothing moves and the release records nothing.
    if (hasHit) radiusMode = true;
    lastSampleX = cursorX;
    lastSampleY = cursorY;
    return;
  }
  baseBrushContext::drag();
}

// --- After a stroke ----------------------------------------------------------------------------------------

void tweakUvBrushContext::afterStroke() {
  borderFlags.clear();
  if (!hasHit || !ready) return;
  syncScratchUVs();
  if (!scratchPath.isValid()) return;
  MObject proxy = shapeOf(hit.meshPath).node();
  MObject scratch = scratchPath.node();
  if (toolSettings.fullShellCompressionColors)
    polyHelper::showUVStretch(proxy, scratch);
  else
    polyHelper::showUVShellStretch(proxy, scratch);
}
