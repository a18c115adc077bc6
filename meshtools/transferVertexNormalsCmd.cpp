#include "meshtools/transferVertexNormalsCmd.h"

#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPointArray.h>
#include <maya/MSpace.h>
#include <maya/MVector.h>

#include "meshtools/topologyTransferCmd.h"

namespace {

// Two points closer than this are one place on two meshes.
constexpr double kCoincident = 1e-6;
// Past this a face's vertex does not count as the nearest to a closest point.
constexpr double kFarthestPartner = 10000.0;

MDagPath shapeOf(MDagPath path) {
  path.extendToShape();
  return path;
}

// Whether any face-vertex of the vertex carries a normal set by hand. Face-vertex ids are the flat corner
// indices of the mesh's polygons, so the corners are found through the polygon lists read once.
class NormalLocks {
 public:
  explicit NormalLocks(const MFnMesh& mesh) : mesh_(mesh) {
    mesh.getVertices(counts_, connects_);
    offsets_.reserve(counts_.length() + 1);
    offsets_.push_back(0);
    for (unsigned int f = 0; f < counts_.length(); ++f) offsets_.push_back(offsets_.back() + counts_[f]);
  }

  bool locked(MItMeshVertex& vertex) {
    const int v = vertex.index();
    vertex.getConnectedFaces(faces_);
    for (unsigned int k = 0; k < faces_.length(); ++k) {
      const int f = faces_[k];
      for (int corner = offsets_[static_cast<std::size_t>(f)]; corner < offsets_[static_cast<std::size_t>(f) + 1]; ++corner)
        if (connects_[static_cast<unsigned int>(corner)] == v && mesh_.isNormalLocked(corner)) return true;
    }
    return false;
  }

 private:
  const MFnMesh& mesh_;
  MIntArray counts_;
  MIntArray connects_;
  std::vector<int> offsets_;
  MIntArray faces_;
};

// The vertex of the face nearest to the point: strictly nearer wins, the face's first vertex when none lies
// within kFarthestPartner.
int nearestFaceVertex(const MFnMesh& mesh, const MPointArray& worldPoints, int face, const MPoint& point) {
  MIntArray vertices;
  mesh.getPolygonVertices(face, vertices);
  if (vertices.length() == 0) return -1;
  int nearest = vertices[0];
  double best = kFarthestPartner;
  for (unsigned int k = 0; k < vertices.length(); ++k) {
    const double d = worldPoints[static_cast<unsigned int>(vertices[k])].distanceTo(point);
    if (d < best) {
      best = d;
      nearest = vertices[k];
    }
  }
  return nearest;
}

// The last vertex of the face lying on the point, or -1 when none does: a point inside an edge or a face
// of the other mesh (a T-junction) is no vertex to share a normal with.
int coincidentFaceVertex(const MFnMesh& mesh, const MPointArray& worldPoints, int face, const MPoint& point) {
  MIntArray vertices;
  mesh.getPolygonVertices(face, vertices);
  int found = -1;
  for (unsigned int k = 0; k < vertices.length(); ++k)
    if (worldPoints[static_cast<unsigned int>(vertices[k])].distanceTo(point) <= kCoincident) found = vertices[k];
  return found;
}

MVector vertexNormal(const MFnMesh& mesh, int vertex) {
  MVector normal;
  mesh.getVertexNormal(vertex, false, normal, MSpace::kWorld);
  return normal;
}

}  // namespace

transferVertexNormalsCmd::~transferVertexNormalsCmd() = default;

void* transferVertexNormalsCmd::creator() { return new transferVertexNormalsCmd(); }

bool transferVertexNormalsCmd::isUndoable() const { return true; }

void transferVertexNormalsCmd::clear() {
  written_.clear();
  meshes_.clear();
  mode_.clear();
  selectionBefore_.clear();
}

transferVertexNormalsCmd::WrittenMesh& transferVertexNormalsCmd::addWrittenMesh(const MDagPath& path) {
  written_.emplace_back();
  written_.back().path = path;
  return written_.back();
}

void transferVertexNormalsCmd::WrittenMesh::add(int vertex, const MVector& oldNormal, const MVector& newNormal,
                                                bool wasLocked) {
  vertexIds.append(vertex);
  oldNormals.append(oldNormal);
  newNormals.append(newNormal);
  lockedBefore.append(wasLocked ? 1 : 0);
}

MStatus transferVertexNormalsCmd::doIt(const MArgList& args) {
  MStatus status = topologyTransferCmd::parseTransferFlag(syntax(), args, mode_);
  if (!status) return status;

  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  if (list.length() == 0) return MS::kSuccess;
  if (list.length() == 1) {
    MGlobal::displayError("Must have at least 2 objects selected!");
    return MS::kFailure;
  }
  // Another mode, or none, fails without a message of its own (the host names the failed command).
  if (mode_ != "match" && mode_ != "average") {
    clear();
    return MS::kFailure;
  }
  selectionBefore_ = list;
  // A mesh picked as an object and through its components is one mesh: it must not be paired with itself.
  for (MItSelectionList it(list, MFn::kMesh); !it.isDone(); it.next()) {
    MDagPath path;
    it.getDagPath(path);
    const MDagPath shape = shapeOf(path);
    bool listed = false;
    for (const MDagPath& mesh : meshes_) listed = listed || mesh.fullPathName() == shape.fullPathName();
    if (!listed) meshes_.push_back(shape);
  }
  if (meshes_.empty()) {
    MGlobal::displayError("ktTransferVertexNormals: no mesh is selected");
    clear();
    return MS::kFailure;
  }

  status = mode_ == "match" ? matchToFirst() : averageWithPartners();
  if (!status) {
    clear();
    return MS::kFailure;
  }
  return redoIt();
}

// Every border vertex of every other mesh takes the normal of the first mesh's vertex nearest to it, found
// through the closest point of the first mesh and the nearest vertex of that point's face.
MStatus transferVertexNormalsCmd::matchToFirst() {
  const MFnMesh source(meshes_.front());
  MPointArray sourcePoints;
  MStatus status = source.getPoints(sourcePoints, MSpace::kWorld);
  if (!status) return status;
  for (std::size_t m = 1; m < meshes_.size(); ++m) {
    WrittenMesh& target = addWrittenMesh(meshes_[m]);
    const MFnMesh targetFn(meshes_[m]);
    NormalLocks locks(targetFn);
    for (MItMeshVertex it(meshes_[m]); !it.isDone(); it.next()) {
      if (!it.onBoundary()) continue;
      const MPoint p = it.position(MSpace::kWorld);
      MPoint closest;
      int face = -1;
      status = source.getClosestPoint(p, closest, MSpace::kWorld, &face);
      if (!status) return status;
      const int nearest = nearestFaceVertex(source, sourcePoints, face, closest);
      if (nearest < 0) continue;
      MVector oldNormal;
      it.getNormal(oldNormal, MSpace::kWorld);
      target.add(it.index(), oldNormal, vertexNormal(source, nearest), locks.locked(it));
    }
  }
  return MS::kSuccess;
}

// Every border vertex of every mesh that lies on a vertex of one or more other meshes takes the plain mean
// of its own normal and theirs. A mean without direction (normals facing opposite ways) is no normal to
// set: the vertex is left alone with the unmatched ones.
MStatus transferVertexNormalsCmd::averageWithPartners() {
  std::vector<MPointArray> points(meshes_.size());
  for (std::size_t m = 0; m < meshes_.size(); ++m) {
    const MStatus status = MFnMesh(meshes_[m]).getPoints(points[m], MSpace::kWorld);
    if (!status) return status;
  }
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    WrittenMesh& written = addWrittenMesh(meshes_[i]);
    const MFnMesh meshFn(meshes_[i]);
    NormalLocks locks(meshFn);
    for (MItMeshVertex it(meshes_[i]); !it.isDone(); it.next()) {
      if (!it.onBoundary()) continue;
      const MPoint p = it.position(MSpace::kWorld);
      MVector sum(0.0, 0.0, 0.0);
      int partners = 0;
      for (std::size_t j = 0; j < meshes_.size(); ++j) {
        if (j == i) continue;
        const MFnMesh other(meshes_[j]);
        MPoint closest;
        int face = -1;
        const MStatus status = other.getClosestPoint(p, closest, MSpace::kWorld, &face);
        if (!status) return status;
        if (p.distanceTo(closest) > kCoincident) continue;
        const int partner = coincidentFaceVertex(other, points[j], face, closest);
        if (partner < 0) continue;
        sum += vertexNormal(other, partner);
        ++partners;
      }
      MVector own;
      it.getNormal(own, MSpace::kWorld);
      const MVector mean = (own + sum) / static_cast<double>(partners + 1);
      if (partners == 0 || mean.length() < kCoincident) {
        written.unmatched.append(it.index());
        continue;
      }
      written.add(it.index(), own, mean, locks.locked(it));
    }
  }
  return MS::kSuccess;
}

MStatus transferVertexNormalsCmd::redoIt() {
  MSelectionList unmatched;
  for (WrittenMesh& written : written_) {
    MFnMesh meshFn(written.path);
    if (written.vertexIds.length() > 0) {
      const MStatus status = meshFn.setVertexNormals(written.newNormals, written.vertexIds, MSpace::kWorld);
      if (!status) return status;
    }
    if (written.unmatched.length() > 0) {
      MFnSingleIndexedComponent component;
      MObject vertices = component.create(MFn::kMeshVertComponent);
      component.addElements(written.unmatched);
      unmatched.add(written.path, vertices);
    }
  }
  if (!written_.empty()) MGlobal::setActiveSelectionList(unmatched);
  return MS::kSuccess;
}

// Normals that were computed before go back to being computed (unlocked), so that they follow later edits
// again; those set by hand before get their old values back.
MStatus transferVertexNormalsCmd::undoIt() {
  for (WrittenMesh& written : written_) {
    MIntArray setIds, freeIds;
    MVectorArray setNormals;
    for (unsigned int k = 0; k < written.vertexIds.length(); ++k) {
      if (written.lockedBefore[k]) {
        setIds.append(written.vertexIds[k]);
        setNormals.append(written.oldNormals[k]);
      } else {
        freeIds.append(written.vertexIds[k]);
      }
    }
    MFnMesh meshFn(written.path);
    MStatus status;
    if (setIds.length() > 0) status = meshFn.setVertexNormals(setNormals, setIds, MSpace::kWorld);
    if (!status) return status;
    if (freeIds.length() > 0) status = meshFn.unlockVertexNormals(freeIds);
    if (!status) return status;
  }
  if (!written_.empty()) MGlobal::setActiveSelectionList(selectionBefore_);
  return MS::kSuccess;
}
