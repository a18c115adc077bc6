// MFnMesh: attaching, creation, counts, topology and points.
#include <maya/MFnMesh.h>

#include <algorithm>
#include <type_traits>

#include "api/call_faults.h"
#include "api/mesh_target.h"
#include "dg/mesh_shape.h"
#include "dg/node_type.h"
#include "dg/scene.h"

using loom::api::MeshTarget;
using loom::api::report;
namespace mesh = loom::mesh;

// Each MFnMesh owns its own MeshTarget from construction, so target_ is never null in the methods
// below.
MFnMesh::MFnMesh() : target_(std::make_unique<MeshTarget>()) {}

// Delegates to the default constructor first, so target_ exists before setObject uses it.
MFnMesh::MFnMesh(const MObject& object, MStatus* status) : MFnMesh() {
  MStatus s = setObject(object);
  if (status) *status = s;
}

MFnMesh::MFnMesh(const MDagPath& path, MStatus* status) : MFnMesh() {
  MStatus s = setObject(path);
  if (status) *status = s;
}

MFnMesh::~MFnMesh() = default;

// Deep-copies the target, so each copy can be re-attached on its own without moving the other.
MFnMesh::MFnMesh(const MFnMesh& other) : MFnDagNode(other), target_(std::make_unique<MeshTarget>(*other.target_)) {}

// Assigns into the existing target rather than replacing the pointer, keeping target_ non-null.
MFnMesh& MFnMesh::operator=(const MFnMesh& other) {
  if (this != &other) {
    MFnDagNode::operator=(other);
    *target_ = *other.target_;
  }
  return *this;
}

namespace {

// The base classes answer for the shape (or the data object) the mesh set works on.
void syncBase(const MeshTarget& target, MObject& object, MDagPath& path) {
  // Copied after every attach, successful or not, so object_ and path_ always match whatever the
  // target now holds.
  object = target.object();
  path = target.path();
}

}  // namespace

// The status is the target's, but the base members are synced even when attaching fails.
MStatus MFnMesh::setObject(const MObject& object) {
  MStatus s = target_->attach(object);
  syncBase(*target_, object_, path_);
  return s;
}

MStatus MFnMesh::setObject(const MDagPath& path) {
  MStatus s = target_->attach(path);
  syncBase(*target_, object_, path_);
  return s;
}

// --- Creation -----------------------------------------------------------------------------------------------

MObject MFnMesh::createMesh(int numVertices, int numPolygons, std::vector<float> xyz, const MIntArray& counts,
                            const MIntArray& connects, const MFloatArray* u, const MFloatArray* v,
                            const MObject& parentOrOwner, MStatus* status) {
  // Checks the shape before building. For 4 vertices and 1 polygon, xyz needs at least 12 floats
  // and counts exactly 1 entry; any extra floats are ignored. Matching connects against counts is
  // left to Mesh::build.
  if (numVertices < 0 || numPolygons < 0 || xyz.size() < static_cast<std::size_t>(numVertices) * 3 ||
      counts.length() != static_cast<unsigned>(numPolygons))
    return report(status, MS::kInvalidParameter, MObject());
  std::vector<mesh::Vec3f> points(static_cast<std::size_t>(numVertices));
  // Point i reads xyz[3i], xyz[3i + 1] and xyz[3i + 2].
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
  auto made = std::make_shared<mesh::Mesh>();
  std::string error;
  // The text that build writes into error is not passed on; the caller sees only
  // kInvalidParameter.
  if (!mesh::Mesh::build(std::move(points), counts.loomItems(), connects.loomItems(), *made, error))
    return report(status, MS::kInvalidParameter, MObject());
  // A new mesh has no UV set yet: the unnamed set is the default one, made by the first UVs.
  if (u && v && (u->length() || v->length()) && !made->setUvs("", u->loomItems(), v->loomItems()))
    return report(status, MS::kInvalidParameter, MObject());

  // When the owner is mesh data, the mesh goes into that data and the set attaches to it. The
  // owner itself is returned and no node is created.
  if (auto* data = loom::dg::dataAs<loom::dg::MeshData>(parentOrOwner)) {
    data->setMesh(made);
    setObject(parentOrOwner);
    return report(status, MS::kSuccess, parentOrOwner);
  }
  loom::dg::Node* parent = nullptr;
  // A non-null owner must be a live transform, or the call fails with kInvalidParameter. A null
  // owner passes no parent to createNode.
  if (!parentOrOwner.isNull()) {
    parent = loom::dg::liveNodeOf(parentOrOwner);
    if (!parent || !parent->isTransform()) return report(status, MS::kInvalidParameter, MObject());
  }
  loom::dg::NodeType* type = loom::dg::TypeRegistry::instance().find("mesh");
  loom::dg::Creation creation;
  // A missing mesh node type is a host failure rather than a bad argument, hence kFailure.
  if (!type) return report(status, MS::kFailure, MObject());
  MStatus s = loom::dg::createNode(*type, parent, "", true, creation);
  if (!s) return report(status, s, MObject());
  // Gives the new shape node the built mesh; a failing status is passed through.
  s = loom::dg::setShapeGeometry(*creation.node, made);
  if (!s) return report(status, s, MObject());
  setObject(creation.node->object());
  // The set stays attached to the shape, so later calls edit its geometry. The caller gets the
  // transform when creation produced one, otherwise the shape.
  return report(status, MS::kSuccess, creation.transform ? creation.transform->object() : creation.node->object());
}

namespace {

template <typename PointArray>
std::vector<float> flatten(const PointArray& points) {
  std::vector<float> xyz;
  xyz.reserve(points.length() * 3);
  for (unsigned i = 0; i < points.length(); ++i) {
    xyz.push_back(static_cast<float>(points[i].x));
    xyz.push_back(static_cast<float>(points[i].y));
    xyz.push_back(static_cast<float>(points[i].z));
  }
  return xyz;
}

}  // namespace

// All four create overloads go through createMesh. They differ only in point precision and in
// whether UV arrays come along.
MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
                        MStatus* status) {
  return createMesh(numVertices, numPolygons, flatten(vertexArray), polygonCounts, polygonConnects, nullptr,
                    nullptr, parentOrOwner, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, MObject parentOrOwner,
                        MStatus* status) {
  return createMesh(numVertices, numPolygons, flatten(vertexArray), polygonCounts, polygonConnects, nullptr,
                    nullptr, parentOrOwner, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MFloatPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
                        const MFloatArray& vArray, MObject parentOrOwner, MStatus* status) {
  return createMesh(numVertices, numPolygons, flatten(vertexArray), polygonCounts, polygonConnects, &uArray,
                    &vArray, parentOrOwner, status);
}

MObject MFnMesh::create(int numVertices, int numPolygons, const MPointArray& vertexArray,
                        const MIntArray& polygonCounts, const MIntArray& polygonConnects, const MFloatArray& uArray,
                        const MFloatArray& vArray, MObject parentOrOwner, MStatus* status) {
  return createMesh(numVertices, numPolygons, flatten(vertexArray), polygonCounts, polygonConnects, &uArray,
                    &vArray, parentOrOwner, status);
}

MObject MFnMesh::copy(const MObject& source, MObject parentOrOwner, MStatus* status) {
  // When callFails answers true for this name, copy fails with kFailure before the source is read.
  if (loom::api::callFails("MFnMesh::copy")) return report(status, MS::kFailure, MObject());
  MeshTarget from;
  // The source is read through a local target, so this set's own attachment is untouched until the
  // new mesh exists.
  if (!from.attach(source)) return report(status, MS::kInvalidParameter, MObject());
  std::shared_ptr<const mesh::Mesh> original = from.mesh();
  if (!original) return report(status, MS::kFailure, MObject());
  // Built empty, then given the whole mesh (UVs, normals, edge flags and colours too).
  MObject made = createMesh(0, 0, {}, MIntArray(), MIntArray(), nullptr, nullptr, parentOrOwner, status);
  // createMesh has already set the status on failure, so its null object is returned as it is.
  if (made.isNull()) return made;
  // target_ was attached to the new, empty shape by createMesh, and replace gives it the source
  // mesh. If replace fails, its status comes back with a null object.
  MStatus s = target_->replace(original);
  return report(status, s, s ? made : MObject());
}

// --- Counts and topology -------------------------------------------------------------------------------------

namespace {

template <typename T, typename F>
T ask(const MeshTarget& target, MStatus* status, T fallback, F&& read) {
  std::shared_ptr<const mesh::Mesh> m = target.mesh();
  if (!m) return report(status, MS::kFailure, fallback);
  return report(status, MS::kSuccess, read(*m));
}

// Half-open: for count 4, ids 0 to 3 pass while -1 and 4 fail; a count of 0 rejects every id.
bool inRange(int id, int count) { return id >= 0 && id < count; }

}  // namespace

int MFnMesh::numVertices(MStatus* status) const {
  return ask(*target_, status, 0, [](const mesh::Mesh& m) { return m.numVertices(); });
}
int MFnMesh::numEdges(MStatus* status) const {
  return ask(*target_, status, 0, [](const mesh::Mesh& m) { return m.numEdges(); });
}
int MFnMesh::numPolygons(MStatus* status) const {
  return ask(*target_, status, 0, [](const mesh::Mesh& m) { return m.numFaces(); });
}
int MFnMesh::numFaceVertices(MStatus* status) const {
  return ask(*target_, status, 0, [](const mesh::Mesh& m) { return m.numFaceVertices(); });
}

int MFnMesh::polygonVertexCount(int polygonId, MStatus* status) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, 0);
  // Having no mesh gives kFailure and a bad id gives kInvalidParameter, keeping the two failures
  // apart.
  if (!inRange(polygonId, m->numFaces())) return report(status, MS::kInvalidParameter, 0);
  return report(status, MS::kSuccess, m->faceVertexCount(polygonId));
}

MStatus MFnMesh::getVertices(MIntArray& vertexCount, MIntArray& vertexList) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  // These are the same counts/connects layout that creation takes: one count per face, then each
  // face's vertex ids in turn. A quad and a triangle give {4, 3} and 7 ids.
  vertexCount.loomItems() = m->counts();
  vertexList.loomItems() = m->connects();
  return MS::kSuccess;
}

MStatus MFnMesh::getTriangles(MIntArray& triangleCounts, MIntArray& triangleVertices) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  std::vector<int>& counts = triangleCounts.loomItems();
  std::vector<int>& vertices = triangleVertices.loomItems();
  // Sized and zeroed first, so every face has an entry, even one that yields no triangles.
  counts.assign(static_cast<std::size_t>(m->numFaces()), 0);
  vertices.clear();
  // A polygon of n corners makes n - 2 triangles, so the total is faceVertices - 2 * faces,
  // clamped at 0. A quad and a triangle give (7 - 4) * 3 = 9 ids. This is only a reserve; the real
  // counts come from triangleCount.
  vertices.reserve(3 * static_cast<std::size_t>(std::max(0, m->numFaceVertices() - 2 * m->numFaces())));
  for (int f = 0; f < m->numFaces(); ++f) {
    const int n = m->triangleCount(f);
    counts[static_cast<std::size_t>(f)] = n;
    for (int t = 0; t < n; ++t) {
      int corners[3];
      m->triangleVertices(f, t, corners);
      // Three ids per triangle, appended face by face, so triangleCounts tells the caller how to
      // split triangleVertices.
      vertices.insert(vertices.end(), corners, corners + 3);
    }
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getPolygonVertices(int polygonId, MIntArray& vertexList) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (!inRange(polygonId, m->numFaces())) return MS::kInvalidParameter;
  const mesh::IndexSpan corners = m->faceVertices(polygonId);
  // Replaces whatever vertexList held.
  vertexList.loomItems().assign(corners.begin(), corners.end());
  return MS::kSuccess;
}

MStatus MFnMesh::getEdgeVertices(int edgeId, int2& vertexList) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (!inRange(edgeId, m->numEdges())) return MS::kInvalidParameter;
  vertexList[0] = m->edgeVertex(edgeId, 0);
  vertexList[1] = m->edgeVertex(edgeId, 1);
  return MS::kSuccess;
}

// --- Points --------------------------------------------------------------------------------------------------

namespace {

bool isWorld(MSpace::Space space) { return space == MSpace::kWorld; }

// A matrix applied to row-vector points, its numbers copied out so that a loop over a million points keeps
// them in registers. Transforms have an affine matrix (last column 0 0 0 1): their points skip the
// projective divide.
class PointTransform {
 public:
  // The 16 numbers are copied once. The matrix counts as affine only when the last column is
  // exactly 0 0 0 1, with no tolerance, so a w entry of 1e-17 takes the projective path.
  explicit PointTransform(const MMatrix& m) {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) a_[r][c] = m.matrix[r][c];
    affine_ = a_[0][3] == 0.0 && a_[1][3] == 0.0 && a_[2][3] == 0.0 && a_[3][3] == 1.0;
  }
  bool affine() const { return affine_; }

  template <typename Out>
  void affineInto(double x, double y, double z, Out& out) const {
    out.x = static_cast<decltype(out.x)>(x * a_[0][0] + y * a_[1][0] + z * a_[2][0] + a_[3][0]);
    out.y = static_cast<decltype(out.y)>(x * a_[0][1] + y * a_[1][1] + z * a_[2][1] + a_[3][1]);
    out.z = static_cast<decltype(out.z)>(x * a_[0][2] + y * a_[1][2] + z * a_[2][2] + a_[3][2]);
  }
  template <typename Out>
  void projectiveInto(double x, double y, double z, Out& out) const {
    const double w = x * a_[0][3] + y * a_[1][3] + z * a_[2][3] + a_[3][3];
    // A zero w leaves the point undivided rather than producing infinities.
    const double inv = w != 0.0 ? 1.0 / w : 1.0;
    out.x = static_cast<decltype(out.x)>((x * a_[0][0] + y * a_[1][0] + z * a_[2][0] + a_[3][0]) * inv);
    out.y = static_cast<decltype(out.y)>((x * a_[0][1] + y * a_[1][1] + z * a_[2][1] + a_[3][1]) * inv);
    out.z = static_cast<decltype(out.z)>((x * a_[0][2] + y * a_[1][2] + z * a_[2][2] + a_[3][2]) * inv);
  }

 private:
  double a_[4][4];
  bool affine_ = true;
};

// Points through an affine matrix a whole point at a time: a point is x·row0 + y·row1 + z·row2 + row3, and
// with row3's w at 1 and the others' at 0 the lanes give (x', y', z', 1) in the API point's own layout.
// Written lane by lane, a million points each way were bound by the arithmetic rather than by memory. Each
// array is worked in its own precision: a caller who asks for float points asks for float sums, and gets
// them at four lanes a step (double sums over float points cost half as much again).
using Float4 = float __attribute__((vector_size(16)));
using Double4 = double __attribute__((vector_size(32)));

template <typename Coord>
struct AffineRows {
  using Lanes = std::conditional_t<std::is_same_v<Coord, float>, Float4, Double4>;
  // Four floats for float points and four doubles otherwise, so each array is summed in its own
  // precision.
  Lanes row[4];
  // The fourth lane is 0 for rows 0 to 2 and 1 for row 3, so the w lane of every sum is 1. This
  // matches the matrix only because callers use this path after PointTransform has found the last
  // column to be 0 0 0 1.
  explicit AffineRows(const MMatrix& m) {
    for (int r = 0; r < 4; ++r)
      row[r] = Lanes{static_cast<Coord>(m.matrix[r][0]), static_cast<Coord>(m.matrix[r][1]),
                     static_cast<Coord>(m.matrix[r][2]), static_cast<Coord>(r == 3 ? 1 : 0)};
  }
};

// Written out in each loop rather than returned from a helper: a 32-byte vector return would tie the ABI
// to AVX.
#define LOOM_AFFINE(Coord, m, x, y, z)                                                                  \
  (static_cast<Coord>(x) * (m).row[0] + static_cast<Coord>(y) * (m).row[1] + static_cast<Coord>(z) * (m).row[2] + \
   (m).row[3])

template <typename Item>
void affinePointsOut(const mesh::Vec3f* in, std::size_t n, const MMatrix& world, Item* out) {
  using Coord = decltype(out->x);
  const AffineRows<Coord> m(world);
  for (std::size_t i = 0; i < n; ++i) {
    // For point (1, 2, 3) and a translation by (10, 0, 0): row0 * 1 + row1 * 2 + row2 * 3 + row3
    // gives (11, 2, 3, 1).
    const typename AffineRows<Coord>::Lanes p = LOOM_AFFINE(Coord, m, in[i].x, in[i].y, in[i].z);
    // All four lanes go to the constructor, so w comes out 1.
    out[i] = Item(p[0], p[1], p[2], p[3]);
  }
}

template <typename Item>
void affinePointsIn(const Item* in, std::size_t n, const MMatrix& toObject, mesh::Vec3f* out) {
  using Coord = decltype(in->x);
  const AffineRows<Coord> m(toObject);
  for (std::size_t i = 0; i < n; ++i) {
    const typename AffineRows<Coord>::Lanes p = LOOM_AFFINE(Coord, m, in[i].x, in[i].y, in[i].z);
    // The w lane is dropped, and the result is narrowed to the kernel's float points whatever the
    // API precision.
    out[i] = mesh::Vec3f{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
  }
}

#undef LOOM_AFFINE

// Kernel points out to the API's points (w = 1), through the world matrix or as they are: one pass each.
template <typename Item>
void pointsOut(const mesh::Vec3f* in, std::size_t n, const MMatrix* world, Item* out) {
  using Coord = decltype(out->x);
  // Object space is a plain copy of x, y and z, with w left to Item's three-argument constructor.
  if (!world) {
    for (std::size_t i = 0; i < n; ++i) out[i] = Item(static_cast<Coord>(in[i].x), static_cast<Coord>(in[i].y), static_cast<Coord>(in[i].z));
    return;
  }
  const PointTransform m(*world);
  // The affine check picks the vector path; any other matrix goes point by point with a divide.
  if (m.affine()) {
    affinePointsOut(in, n, *world, out);
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      m.projectiveInto(in[i].x, in[i].y, in[i].z, out[i]);
      // projectiveInto writes x, y and z already divided, so w is reset to 1 here.
      out[i].w = 1;
    }
  }
}

// The API's points into kernel points, through the inverse world matrix or as they are (w is ignored, as
// the host does for whole-array writes).
template <typename Item>
void pointsIn(const Item* in, std::size_t n, const MMatrix* toObject, mesh::Vec3f* out) {
  if (!toObject) {
    // Only x, y and z are read; w never affects the stored point.
    for (std::size_t i = 0; i < n; ++i) out[i] = loom::api::toVec3f(in[i].x, in[i].y, in[i].z);
    return;
  }
  const PointTransform m(*toObject);
  if (m.affine()) {
    affinePointsIn(in, n, *toObject, out);
  } else {
    // The divided result goes straight into the float kernel point.
    for (std::size_t i = 0; i < n; ++i)
      m.projectiveInto(static_cast<double>(in[i].x), static_cast<double>(in[i].y), static_cast<double>(in[i].z), out[i]);
  }
}

template <typename PointArray>
MStatus readPoints(const MeshTarget& target, PointArray& out, MSpace::Space space) {
  std::shared_ptr<const mesh::Mesh> m = target.mesh();
  if (!m) return MS::kFailure;
  const std::vector<mesh::Vec3f>& points = m->points();
  auto& items = out.loomItems();
  // Resized to the vertex count, so the caller's earlier contents are overwritten and its length
  // always matches the mesh.
  items.resize(points.size());
  // The world matrix is fetched only for kWorld; every other space returns object-space points
  // unchanged.
  const MMatrix world = isWorld(space) ? target.worldMatrix() : MMatrix();
  pointsOut(points.data(), points.size(), isWorld(space) ? &world : nullptr, items.data());
  return MS::kSuccess;
}

template <typename PointArray>
MStatus writePoints(MeshTarget& target, const PointArray& in, MSpace::Space space) {
  {
    std::shared_ptr<const mesh::Mesh> m = target.mesh();
    if (!m) return MS::kFailure;
    // Exactly one point per vertex is required; a wrong length fails before anything is written.
    if (in.length() != static_cast<unsigned>(m->numVertices())) return MS::kInvalidParameter;
  }  // not held while writing, so that a mesh held by the target alone is written in place
  // Inverted once for all the writes that follow, not per point.
  const MMatrix toObject = isWorld(space) ? target.worldMatrix().inverse() : MMatrix();
  const auto& items = in.loomItems();
  // The callback gets a first vertex, a count and the place to write them, and converts the same
  // run of the input array.
  return target.rewritePoints([&](int first, int count, mesh::Vec3f* out) {
    pointsIn(items.data() + first, static_cast<std::size_t>(count), isWorld(space) ? &toObject : nullptr, out);
  });
}

}  // namespace

MStatus MFnMesh::getPoints(MFloatPointArray& vertexArray, MSpace::Space space) const {
  return readPoints(*target_, vertexArray, space);
}
MStatus MFnMesh::getPoints(MPointArray& vertexArray, MSpace::Space space) const {
  return readPoints(*target_, vertexArray, space);
}
// Although the array is taken non-const, writePoints only reads it.
MStatus MFnMesh::setPoints(MFloatPointArray& vertexArray, MSpace::Space space) {
  return writePoints(*target_, vertexArray, space);
}
MStatus MFnMesh::setPoints(MPointArray& vertexArray, MSpace::Space space) {
  return writePoints(*target_, vertexArray, space);
}

MStatus MFnMesh::getPoint(int vertexId, MPoint& pos, MSpace::Space space) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (!inRange(vertexId, m->numVertices())) return MS::kInvalidParameter;
  const mesh::Vec3f& p = m->point(vertexId);
  pos = MPoint(p.x, p.y, p.z);
  // Single points go through MPoint * MMatrix, without the batched path that getPoints uses.
  if (isWorld(space)) pos = pos * target_->worldMatrix();
  return MS::kSuccess;
}

MStatus MFnMesh::setPoint(int vertexId, const MPoint& pos, MSpace::Space space) {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (!inRange(vertexId, m->numVertices())) return MS::kInvalidParameter;
  // The world matrix is inverted on every call; setPoints inverts it once for a whole array.
  MPoint local = isWorld(space) ? pos * target_->worldMatrix().inverse() : pos;
  // A projective inverse can leave w off 1, and dividing turns the result back into a plain point.
  // A w of 0 is left undivided.
  if (local.w != 0.0 && local.w != 1.0) local = MPoint(local.x / local.w, local.y / local.w, local.z / local.w);
  const mesh::Vec3f moved = loom::api::toVec3f(local.x, local.y, local.z);
  m.reset();  // not held while writing, so that mesh data nobody else shares is changed in place
  // The target's status is returned unchanged.
  return target_->setPoint(vertexId, moved);
}

// --- Display -------------------------------------------------------------------------------------------------

MStatus MFnMesh::updateSurface() { return target_->isAttached() ? MS::kSuccess : MS::kFailure; }
// Like updateSurface, this only reports whether a mesh is attached; no refresh happens here.
MStatus MFnMesh::syncObject() { return target_->isAttached() ? MS::kSuccess : MS::kFailure; }
