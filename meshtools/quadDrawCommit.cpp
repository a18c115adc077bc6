// The quad draw tool's commit: the proposed quad becomes a polygon, appended to the hilited mesh with
// polyAppendVertex (on the mesh's border vertices where its corners lie on them) or, without a hilited mesh,
// made a new mesh with polyCreateFacet, which then becomes the hilited mesh; with mirroring on, its mirror
// image too. The corners used leave the free points once the polygon is there. Coordinates go into the
// commands in the scene's linear unit, which the host reads them in.
#include "meshtools/quadDrawContext.h"

#include <string>
#include <unordered_set>

#include <maya/MFnDependencyNode.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>
#include <maya/MMatrix.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

#include "core/drawLocator.h"
#include "core/melText.h"
#include "core/meshHistory.h"
#include "core/polyHelper.h"
#include "core/toolSettings.h"
#include "meshtools/mirrorPlane.h"
#include "meshtools/quadDrawLocator.h"

namespace {

bool samePoint(const MPoint& a, const MPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// " -p x y z", the point's coordinates scaled from centimetres to the scene's unit.
MString pointPiece(const MPoint& p, float unitFactor) {
  const double unit = static_cast<double>(unitFactor);
  return MString(" -p ") + p.x * unit + " " + p.y * unit + " " + p.z * unit;
}

MString vertexPiece(int id) { return MString(" -v ") + static_cast<double>(id); }

MStringArray transformNames() {
  MStringArray names;
  MGlobal::executeCommand("ls -type \"transform\"", names, false, false);
  return names;
}

}  // namespace

void quadDrawContext::commit() {
  // Only a proposed quad is committed: with none, no command runs and no free point is lost.
  const MPointArray quad = getPreviewQuad();
  if (quad.length() != quadDrawLocator::kQuadCorners) return;
  // The polygon commands and the tool command that gives the free points back are one undo step.
  MGlobal::executeCommand("undoInfo -ock", false, false);
  commitChunkOpen = true;
  if (!hilitedMesh.isValid()) {
    createFacet();
    return;
  }
  commitQuad = quad;
  commitMirrorQuad = mirrorQuad(commitQuad);
  matchBorderVertices();
  // The corners leave the free points only when the polygon was made.
  if (appendToMesh()) dropUsedPoints(commitQuad);
}

MPointArray quadDrawContext::getPreviewQuad() {
  MPointArray quad;
  MPlug plug;
  if (feedbackNodeAlive()) plug = MFnDependencyNode(drawLocator).findPlug("geoparr", true, &status);
  if (!feedbackNodeAlive() || !status || plug.isNull()) {
    MStatus(MS::kFailure).perror("cannot find geo attribute");
    return quad;
  }
  readPointArrayPlug(plug, quad);
  return quad;
}

MPointArray quadDrawContext::mirrorQuad(const MPointArray& points) {
  MPointArray mirrored;
  if (!toolSettings.mirror) return mirrored;
  // Without a mesh there is no object space: the world's plane.
  const int space = hilitedMesh.isValid() && toolSettings.mirrorSpace == mirrorPlane::kObjectSpace
                        ? mirrorPlane::kObjectSpace
                        : mirrorPlane::kWorldSpace;
  const mirrorPlane plane(hilitedMesh, toolSettings.mirrorAxis, space);
  for (unsigned int i = points.length(); i-- > 0;) mirrored.append(plane.reflect(points[i]));
  return mirrored;
}

void quadDrawContext::matchBorderVertices() {
  for (unsigned int i = 0; i < commitQuad.length() && i < commitVertexIds.length(); ++i) {
    commitVertexIds[i] = 0;
    for (unsigned int j = 0; j < borderPoints.length(); ++j)
      if (samePoint(borderPoints[j], commitQuad[i])) commitVertexIds[i] = borderVertexIds[j] + 1;
  }
}

void quadDrawContext::dropUsedPoints(const MPointArray& points) {
  const MPointArray freePoints = getFreePoints();
  MPointArray kept;
  for (unsigned int i = 0; i < freePoints.length(); ++i) {
    bool used = false;
    for (unsigned int k = 0; k < points.length() && !used; ++k) used = samePoint(freePoints[i], points[k]);
    if (!used) kept.append(freePoints[i]);
  }
  if (kept.length() == freePoints.length()) return;
  writeFreePoints(kept);
  pointsChanged = true;
}

MStatus quadDrawContext::appendToMesh() {
  const MString target = melText::quoted(hilitedMesh.fullPathName());
  const MMatrix toObject = hilitedMesh.inclusiveMatrixInverse();
  const float unit = meshHistory::cmToUIUnitFactor();
  MString command = "polyAppendVertex";
  for (unsigned int i = 0; i < commitQuad.length(); ++i) {
    const int id = commitVertexIds[i];
    command += id != 0 ? vertexPiece(id - 1) : pointPiece(commitQuad[i] * toObject, unit);
  }
  command += MString(" ") + target + "; ";

  if (toolSettings.mirror) {
    // The mirror face runs the other way round: its corner i is the mirror of corner n-1-i.
    const unsigned int n = commitQuad.length();
    command += "polyAppendVertex";
    for (unsigned int i = 0; i < commitMirrorQuad.length(); ++i) {
      const int id = commitVertexIds[n - 1 - i];
      if (id != 0) {
        rayIntersectionData corner;
        corner.meshPath = hilitedMesh;
        corner.componentType = 1;
        corner.componentIndex = id - 1;
        corner.hitPoint = commitQuad[n - 1 - i];
        const rayIntersectionData mirrored =
            polyHelper::mirrorHit(corner, toolSettings.mirrorAxis, toolSettings.mirrorSpace);
        command += vertexPiece(mirrored.componentIndex);
      } else {
        command += pointPiece(commitMirrorQuad[i] * toObject, unit);
      }
    }
    command += MString(" ") + target + "; ";
  }
  return MGlobal::executeCommand(command, false, true);
}

MStatus quadDrawContext::createFacet() {
  const MPointArray quad = getPreviewQuad();
  const MPointArray mirrored = mirrorQuad(quad);
  const float unit = meshHistory::cmToUIUnitFactor();
  MString points;
  for (unsigned int i = 0; i < quad.length(); ++i) points += pointPiece(quad[i], unit);
  MString mirrorPoints;
  for (unsigned int i = 0; i < mirrored.length(); ++i) mirrorPoints += pointPiece(mirrored[i], unit);

  const MStringArray before = transformNames();
  MString command = MString("polyCreateFacet") + points + " " + "; ";
  if (toolSettings.mirror) {
    // Acting on the new mesh, which polyCreateFacet leaves selected: its mirror half, welded to it.
    const double mergeDistance = static_cast<double>(toolSettings.mergeDistance) * static_cast<double>(unit);
    command += MString("polyAppendVertex") + mirrorPoints + " " + "; " + "polyMergeVertex -d " + mergeDistance + " " +
               "; ";
  }
  command += "select -d;";
  const MStatus made = MGlobal::executeCommand(command, false, true);
  if (!made) return made;
  dropUsedPoints(quad);

  std::unordered_set<std::string> old;
  for (unsigned int i = 0; i < before.length(); ++i) old.insert(before[i].asChar());
  const MStringArray after = transformNames();
  MString created;
  for (unsigned int i = 0; i < after.length(); ++i) {
    if (old.count(after[i].asChar()) == 0) {
      created = after[i];
      break;
    }
  }
  MGlobal::displayInfo(" " + created);
  // The next quads are appended to the new mesh.
  MSelectionList hilite;
  if (created.length() != 0) hilite.add(created);
  MGlobal::setHiliteList(hilite);
  return made;
}
