/*
 * Works in two passes over parallel arrays. doIt saves the selection and, for each selected item,
 * finds its mesh, its seam edge and that edge's two faces. It then records the shell to scale as
 * its sorted UV ids, the length ratio and the mean UV as pivot; a refused item stops doIt before
 * anything changes. redoIt then selects those UVs mesh by mesh, scales them with polyEditUV and
 * puts the saved selection back. meshes_, shellUVs_, ratios_ and pivots_ share one index per
 * prepared item.
 */
#include "uvtools/scaleMoveAndSew.h"

#include <cmath>

#include <maya/MArgDatabase.h>
#include <maya/MFloatArray.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItSelectionList.h>
#include <maya/MPoint.h>
#include <maya/MString.h>

#include "core/mathHelper.h"
#include "uvtools/addUVNodeMessageCmd.h"
#include "uvtools/uvRatioCmd.h"

scaleMoveAndSew::~scaleMoveAndSew() = default;

void* scaleMoveAndSew::creator() { return new scaleMoveAndSew(); }

bool scaleMoveAndSew::isUndoable() const { return false; }

MStatus scaleMoveAndSew::doIt(const MArgList& args) {
  parseArgs(args);
  if (!prepareScales()) return MS::kFailure;
  return redoIt();
}

MStatus scaleMoveAndSew::parseArgs(const MArgList& args) {
  const MArgDatabase parsed(syntax(), args);
  (void)parsed;  // no flags to read
  return MS::kSuccess;
}

MStatus scaleMoveAndSew::undoIt() {
  MGlobal::setActiveSelectionList(savedSelection_, MGlobal::kReplaceList);
  return MS::kSuccess;
}

MStatus scaleMoveAndSew::prepareScales() {
  MGlobal::getActiveSelectionList(savedSelection_);
  for (MItSelectionList items(savedSelection_); !items.isDone(); items.next()) {
    MDagPath path;
    MObject component;
    // A transform item is extended to its shape, so the mesh check below sees the shape's type; an
    // item without a readable path keeps an invalid path and is refused.
    if (items.getDagPath(path, component)) path.extendToShape();
    if (!path.isValid() || path.apiType() != MFn::kMesh) {
      MGlobal::displayError("scaleMoveSewCmd works on polygon meshes: select one edge of a uv seam per mesh");
      return MS::kFailure;
    }
    const MStatus status = prepareItem(path, component);
    if (!status) return status;
  }
  return MS::kSuccess;
}

MStatus scaleMoveAndSew::prepareItem(const MDagPath& path, MObject& component) {
  meshes_.push_back(path);
  MFnMesh mesh(path);
  mesh.syncObject();
  if (!addUVNodeMessageCmd::allPolygonsHaveUVs(path)) {
    MGlobal::displayError("At least one of the faces on a selected mesh does not have uvs! this will break!");
    return MS::kFailure;
  }

  // The edge the iterator gives last is the one used.
  int edge = -1;
  MIntArray faces;
  for (MItMeshEdge edges(path, component); !edges.isDone(); edges.next()) {
    edge = edges.index();
    edges.getConnectedFaces(faces);
  }
  // edge stays -1 when the item's component holds no edge. A border edge has one face and a
  // non-manifold edge more than two; both are refused, since only two faces give the two sides of
  // a seam.
  if (edge < 0 || faces.length() != 2) {
    MGlobal::displayError("the edge that is selected does not have 2 faces connected!");
    return MS::kFailure;
  }

  const std::vector<MIntArray> shells = uvRatioCmd::getShellFaces(path);
  const MString uvSet = mesh.currentUVSetName();
  MFloatArray u, v;
  if (!mesh.getUVs(u, v, &uvSet)) {
    MGlobal::displayError("could not get uvs!\n");
    return MS::kFailure;
  }
  MIntArray uvCounts, uvIds;
  if (!mesh.getAssignedUVs(uvCounts, uvIds, &uvSet)) {
    MGlobal::displayError("could not get assigned uvs!\n");
    return MS::kFailure;
  }

  int2 ends;
  mesh.getEdgeVertices(edge, ends);
  const int f0 = faces[0], f1 = faces[1];
  int a0, a1, b0, b1;
  // Each face has its own UV ids at the edge's two vertices: across a seam they differ, so dA and
  // dB are the lengths of the edge's two UV copies.
  edgeUVIds(mesh, f0, ends[0], ends[1], a0, a1);
  edgeUVIds(mesh, f1, ends[0], ends[1], b0, b1);
  const auto uvDistance = [&u, &v](int first, int second) {
    const double du = double(u[static_cast<unsigned int>(first)]) - double(u[static_cast<unsigned int>(second)]);
    const double dv = double(v[static_cast<unsigned int>(first)]) - double(v[static_cast<unsigned int>(second)]);
    return std::sqrt(du * du + dv * dv);
  };
  const double dA = uvDistance(a0, a1), dB = uvDistance(b0, b1);

  const unsigned int sA = shellOfFace(shells, f0), sB = shellOfFace(shells, f1);
  // When shells is empty, shellOfFace's 0 is out of range and that side counts zero faces.
  const unsigned int facesA = sA < shells.size() ? shells[sA].length() : 0;
  const unsigned int facesB = sB < shells.size() ? shells[sB].length() : 0;
  // The shell with fewer faces is scaled (the first face's on a tie), its copy of the edge taking the
  // other's length.
  const bool scaleB = facesA > facesB;
  // Example: facesA = 10, facesB = 4, dA = 2 and dB = 0.5 choose B, with ratio = 2 / 0.5 = 4, so
  // B's copy grows to 0.5 * 4 = 2; with equal counts A is scaled by dB / dA instead.
  const double ratio = scaleB ? dA / dB : dB / dA;
  // A copy collapsed to a point has no scale that gives it a length: the shell would go to infinity,
  // or collapse onto its centre.
  if (!(dA > 0.0) || !(dB > 0.0) || !std::isfinite(ratio)) {
    MGlobal::displayError(MString("the edge that is selected has no length in uv space on one of its sides: ") +
                          "its shells cannot be scaled to match");
    return MS::kFailure;
  }

  const unsigned int scaled = scaleB ? sB : sA;
  // An out-of-range shell index gives no UVs, an empty scale list and a pivot at (0, 0).
  const MIntArray ids = shellUVIds(mesh, scaled < shells.size() ? shells[scaled] : MIntArray());
  float sumU = 0.0f, sumV = 0.0f;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    sumU += u[static_cast<unsigned int>(ids[i])];
    sumV += v[static_cast<unsigned int>(ids[i])];
  }
  const float n = static_cast<float>(ids.length());
  shellUVs_.push_back(ids);
  ratios_.append(ratio);
  // The pivot holds the mean U in x and the mean V in y, which is how redoIt reads them.
  pivots_.append(MPoint(n > 0.0f ? sumU / n : 0.0f, n > 0.0f ? sumV / n : 0.0f, 0.0));
  return MS::kSuccess;
}

void scaleMoveAndSew::edgeUVIds(MFnMesh& mesh, int face, int vertex0, int vertex1, int& uv0, int& uv1) {
  MIntArray vertices;
  mesh.getPolygonVertices(face, vertices);
  int corner0 = 0, corner1 = 0;
  for (unsigned int k = 0; k < vertices.length(); ++k) {
    if (vertices[k] == vertex0) corner0 = static_cast<int>(k);
    if (vertices[k] == vertex1) corner1 = static_cast<int>(k);
  }
  const MString uvSet = mesh.currentUVSetName();
  uv0 = uv1 = 0;
  mesh.getPolygonUVid(face, corner0, uv0, &uvSet);
  mesh.getPolygonUVid(face, corner1, uv1, &uvSet);
}

MIntArray scaleMoveAndSew::shellUVIds(MFnMesh& mesh, const MIntArray& faces) {
  const MString uvSet = mesh.currentUVSetName();
  MIntArray ids;
  for (unsigned int i = 0; i < faces.length(); ++i) {
    const int n = mesh.polygonVertexCount(faces[i]);
    for (int corner = 0; corner < n; ++corner) {
      int id = 0;
      // Corners without a UV in the current set add nothing.
      if (mesh.getPolygonUVid(faces[i], corner, id, &uvSet)) ids.append(id);
    }
  }
  // Neighbouring faces share UV ids at shared corners; dropping repeats makes each UV weigh once
  // in the mean and appear once in the scaled selection.
  mathHelper::sortUnique(ids);
  return ids;
}

unsigned int scaleMoveAndSew::shellOfFace(const std::vector<MIntArray>& shells, int face) {
  for (std::size_t s = 0; s < shells.size(); ++s)
    for (unsigned int i = 0; i < shells[s].length(); ++i)
      if (shells[s][i] == face) return static_cast<unsigned int>(s);
  return 0;
}

MStatus scaleMoveAndSew::redoIt() {
  MStatus result;
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    // A mesh whose path no longer holds is passed over, and its entry goes unused.
    if (!meshes_[i].isValid()) continue;
    MFnSingleIndexedComponent uvs;
    MObject component = uvs.create(MFn::kMeshMapComponent);
    if (!uvs.addElements(shellUVs_[i])) MGlobal::displayError("could not add elements!\n");
    MSelectionList shell;
    shell.add(meshes_[i], component);
    // polyEditUV with no object named acts on the selected UVs, so the shell is made the whole
    // selection first.
    MGlobal::setActiveSelectionList(shell, MGlobal::kReplaceList);

    const unsigned int at = static_cast<unsigned int>(i);
    // The same factor in U and V keeps the shell's shape: with ratio 4 and pivot (0.3, 0.2), a UV
    // at (0.4, 0.2) goes to (0.7, 0.2).
    const MString scale = MString("polyEditUV -pu ") + pivots_[at].x + " -pv " + pivots_[at].y + " -su " +
                          ratios_[at] + " -sv " + ratios_[at];
    result = MGlobal::executeCommand(scale, true, true);
    if (!result) {
      MGlobal::displayError(MString("could not scale the uv shell of ") + meshes_[i].partialPathName());
      // The first failed scale stops the loop; meshes already scaled stay scaled, and result
      // carries the failure.
      break;
    }
  }
  // Runs after a break too, so the user's selection returns in every case.
  MGlobal::setActiveSelectionList(savedSelection_, MGlobal::kReplaceList);
  return result;
}
