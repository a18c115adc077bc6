#include "view/mesh_drawing.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <maya/MColor.h>
#include <maya/MPoint.h>

#include "mesh/normals.h"
#include "mesh/triangulation.h"

namespace loom::view {

namespace {

// The host's colours: the lead selection's wireframe, the others', a hilited mesh's, and a dormant one's;
// selected components, and the dots of a hilited mesh's vertices.
const MColor kLeadWire(0.26f, 1.0f, 0.64f);
const MColor kActiveWire(1.0f, 1.0f, 1.0f);
const MColor kHiliteWire(0.0f, 0.6f, 1.0f);
const MColor kDormantWire(0.0f, 0.0f, 0.0f);
const MColor kSelectedComponent(1.0f, 0.45f, 0.0f);
const MColor kSelectedVertex(1.0f, 0.85f, 0.0f);
const MColor kVertexDot(0.6f, 0.0f, 0.6f);
const MColor kShade(0.55f, 0.55f, 0.55f);

// Below this many pixels of screen per face, a mesh's wireframe is too dense to read.
constexpr double kReadablePixelsPerFace = 24.0;

// What a mesh needs on the GPU side. Smooth shading of a mesh whose edges are all soft shares its points
// (per-vertex normals, the area-weighted mean of the faces around); hard edges, locked normals and flat
// shading need a point per face-vertex. Each form is made when first drawn.
struct MeshArrays {
  std::shared_ptr<const mesh::Mesh> mesh;
  bool used = false;
  std::vector<float> points;           // 3 per vertex
  std::vector<float> vertexNormals;    // 3 per vertex
  std::vector<float> cornerPoints;     // 3 per face-vertex
  std::vector<float> cornerNormals;    // 3 per face-vertex: as the host shades
  std::vector<float> flatNormals;      // 3 per face-vertex: the face's own
  std::vector<unsigned> cornerTriangles;  // 3 per triangle: face-vertex ids
  std::vector<unsigned> edges;         // 2 per edge: vertex ids
  int allSoft = -1;                    // -1 until known
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
};

std::unordered_map<const mesh::Mesh*, MeshArrays>& cache() {
  static std::unordered_map<const mesh::Mesh*, MeshArrays> arrays;
  return arrays;
}

void put(std::vector<float>& out, const mesh::Vec3f& v) { out.insert(out.end(), {v.x, v.y, v.z}); }

MeshArrays& arraysFor(const std::shared_ptr<const mesh::Mesh>& m) {
  MeshArrays& a = cache()[m.get()];
  a.used = true;
  if (a.mesh == m) return a;
  a = MeshArrays();
  a.mesh = m;
  a.used = true;
  const std::vector<mesh::Vec3f>& points = m->points();
  a.points.reserve(points.size() * 3);
  for (std::size_t i = 0; i < points.size(); ++i) {
    put(a.points, points[i]);
    const float c[3] = {points[i].x, points[i].y, points[i].z};
    for (int k = 0; k < 3; ++k) {
      a.lo[k] = i == 0 ? c[k] : std::min(a.lo[k], c[k]);
      a.hi[k] = i == 0 ? c[k] : std::max(a.hi[k], c[k]);
    }
  }
  return a;
}

bool allSoft(MeshArrays& a) {
  if (a.allSoft < 0) {
    const mesh::Mesh& m = *a.mesh;
    bool soft = !m.hasUserNormals();
    for (int e = 0; soft && e < m.numEdges(); ++e) soft = m.isEdgeSmooth(e);
    a.allSoft = soft ? 1 : 0;
  }
  return a.allSoft == 1;
}

const std::vector<float>& vertexNormals(MeshArrays& a) {
  if (!a.vertexNormals.empty() || a.points.empty()) return a.vertexNormals;
  a.vertexNormals.assign(a.points.size(), 0.0f);
  const std::vector<int>& tris = a.mesh->triangulation().triangleVertices;
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const std::size_t i0 = static_cast<std::size_t>(tris[t]) * 3, i1 = static_cast<std::size_t>(tris[t + 1]) * 3,
                      i2 = static_cast<std::size_t>(tris[t + 2]) * 3;
    const float* p0 = &a.points[i0];
    const float* p1 = &a.points[i1];
    const float* p2 = &a.points[i2];
    const float ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
    const float vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
    const float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    for (std::size_t i : {i0, i1, i2})
      for (std::size_t k = 0; k < 3; ++k) a.vertexNormals[i + k] += n[k];
  }
  return a.vertexNormals;
}

// The face-vertex form: points, the two kinds of normals and the triangles over them.
void makeCorners(MeshArrays& a, bool flat) {
  const mesh::Mesh& m = *a.mesh;
  if (a.cornerPoints.empty()) {
    a.cornerPoints.reserve(static_cast<std::size_t>(m.numFaceVertices()) * 3);
    for (int v : m.connects()) put(a.cornerPoints, m.point(v));
    const mesh::Triangulation& t = m.triangulation();
    a.cornerTriangles.resize(t.triangleCorners.size());
    for (std::size_t i = 0; i < t.triangleCorners.size(); ++i)
      a.cornerTriangles[i] = static_cast<unsigned>(m.faceOffset(t.triangleFaces[i / 3]) + t.triangleCorners[i]);
  }
  if (flat && a.flatNormals.empty()) {
    a.flatNormals.reserve(a.cornerPoints.size());
    for (int f = 0; f < m.numFaces(); ++f) {
      const mesh::Vec3f n = mesh::toFloat(mesh::faceNormal(m, f));
      for (int k = 0; k < m.faceVertexCount(f); ++k) put(a.flatNormals, n);
    }
  }
  if (!flat && a.cornerNormals.empty()) {
    a.cornerNormals.reserve(a.cornerPoints.size());
    for (const mesh::Vec3f& n : m.shadingNormals()) put(a.cornerNormals, n);
  }
}

const std::vector<unsigned>& edges(MeshArrays& a) {
  if (a.edges.empty()) {
    const mesh::Mesh& m = *a.mesh;
    a.edges.reserve(static_cast<std::size_t>(m.numEdges()) * 2);
    for (int e = 0; e < m.numEdges(); ++e) {
      a.edges.push_back(static_cast<unsigned>(m.edgeVertex(e, 0)));
      a.edges.push_back(static_cast<unsigned>(m.edgeVertex(e, 1)));
    }
  }
  return a.edges;
}

void color(const MColor& c, float alpha = 1.0f) { glColor4f(c.r, c.g, c.b, alpha); }

MColor wireColor(M3dView::DisplayStatus status) {
  switch (status) {
    case M3dView::kLead: return kLeadWire;
    case M3dView::kActive: return kActiveWire;
    case M3dView::kHilite: return kHiliteWire;
    default: return kDormantWire;
  }
}

void shade(MeshArrays& a, bool flat) {
  glEnable(GL_LIGHTING);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 1.0f);
  // The material is set outright: a colour left by another draw's restored state can stay in it when only
  // the current colour is set.
  const GLfloat material[4] = {kShade.r, kShade.g, kShade.b, 1.0f};
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, material);
  color(kShade);
  glEnableClientState(GL_NORMAL_ARRAY);
  if (!flat && allSoft(a)) {
    glVertexPointer(3, GL_FLOAT, 0, a.points.data());
    glNormalPointer(GL_FLOAT, 0, vertexNormals(a).data());
    // Vertex ids are never negative, so the triangulation's ints serve as GL's unsigned indices.
    const std::vector<int>& tris = a.mesh->triangulation().triangleVertices;
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris.size()), GL_UNSIGNED_INT, tris.data());
  } else {
    makeCorners(a, flat);
    glVertexPointer(3, GL_FLOAT, 0, a.cornerPoints.data());
    glNormalPointer(GL_FLOAT, 0, flat ? a.flatNormals.data() : a.cornerNormals.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(a.cornerTriangles.size()), GL_UNSIGNED_INT,
                   a.cornerTriangles.data());
  }
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_LIGHTING);
  glEnable(GL_COLOR_MATERIAL);
  glVertexPointer(3, GL_FLOAT, 0, a.points.data());
}

// Selected faces: tinted in the selection colour over the shading, outlined.
void drawFaces(const mesh::Mesh& m, const std::vector<int>& faces) {
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(0.5f, 0.5f);
  color(kSelectedComponent, 0.45f);
  std::vector<unsigned> triangles;
  for (int f : faces) {
    for (int t = 0; t < m.triangleCount(f); ++t) {
      int v[3];
      m.triangleVertices(f, t, v);
      triangles.insert(triangles.end(), {static_cast<unsigned>(v[0]), static_cast<unsigned>(v[1]), static_cast<unsigned>(v[2])});
    }
  }
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(triangles.size()), GL_UNSIGNED_INT, triangles.data());
  glDisable(GL_POLYGON_OFFSET_FILL);
  std::vector<unsigned> lines;
  for (int f : faces) {
    const mesh::IndexSpan vs = m.faceVertices(f);
    for (int k = 0; k < vs.size(); ++k)
      lines.insert(lines.end(), {static_cast<unsigned>(vs[k]), static_cast<unsigned>(vs[(k + 1) % vs.size()])});
  }
  color(kSelectedComponent);
  glDrawElements(GL_LINES, static_cast<GLsizei>(lines.size()), GL_UNSIGNED_INT, lines.data());
}

void drawEdges(const mesh::Mesh& m, const std::vector<int>& ids) {
  std::vector<unsigned> lines;
  for (int e : ids)
    lines.insert(lines.end(), {static_cast<unsigned>(m.edgeVertex(e, 0)), static_cast<unsigned>(m.edgeVertex(e, 1))});
  glLineWidth(2.0f);
  color(kSelectedComponent);
  glDrawElements(GL_LINES, static_cast<GLsizei>(lines.size()), GL_UNSIGNED_INT, lines.data());
  glLineWidth(1.0f);
}

void drawPoints(const std::vector<int>& ids, float size, const MColor& c) {
  std::vector<unsigned> points(ids.begin(), ids.end());
  glPointSize(size);
  color(c);
  glDrawElements(GL_POINTS, static_cast<GLsizei>(points.size()), GL_UNSIGNED_INT, points.data());
  glPointSize(1.0f);
}

void drawBox(const MeshArrays& a) {
  const float x[2] = {a.lo[0], a.hi[0]}, y[2] = {a.lo[1], a.hi[1]}, z[2] = {a.lo[2], a.hi[2]};
  glBegin(GL_LINES);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      glVertex3f(x[0], y[i], z[j]);
      glVertex3f(x[1], y[i], z[j]);
      glVertex3f(x[i], y[0], z[j]);
      glVertex3f(x[i], y[1], z[j]);
      glVertex3f(x[i], y[j], z[0]);
      glVertex3f(x[i], y[j], z[1]);
    }
  glEnd();
}

// How opaque a wireframe is drawn: fully where its edges are far enough apart to read; fainter as they
// crowd, since many lines then fall on each pixel, so that a dense mesh shows tinted, its shape still seen.
float wireAlpha(double pixelsPerFace) {
  return static_cast<float>(std::clamp(pixelsPerFace / kReadablePixelsPerFace, 0.02, 1.0));
}

double pixelsPerFace(const MeshArrays& a, const MMatrix& world, const Projection& projection) {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool any = false;
  for (int corner = 0; corner < 8; ++corner) {
    const MPoint p = MPoint(corner & 1 ? a.hi[0] : a.lo[0], corner & 2 ? a.hi[1] : a.lo[1], corner & 4 ? a.hi[2] : a.lo[2]) * world;
    double wx = 0, wy = 0;
    if (!projection.toWindow(p, wx, wy)) return kReadablePixelsPerFace;  // crosses the camera: call it readable
    minX = any ? std::min(minX, wx) : wx;
    maxX = any ? std::max(maxX, wx) : wx;
    minY = any ? std::min(minY, wy) : wy;
    maxY = any ? std::max(maxY, wy) : wy;
    any = true;
  }
  const double w = std::clamp(maxX, 0.0, double(projection.width())) - std::clamp(minX, 0.0, double(projection.width()));
  const double h = std::clamp(maxY, 0.0, double(projection.height())) - std::clamp(minY, 0.0, double(projection.height()));
  const int faces = std::max(a.mesh->numFaces(), 1);
  // Half the box's screen area is a fair guess of what the surface covers, seen from any side.
  return 0.5 * std::max(w, 0.0) * std::max(h, 0.0) / faces;
}

}  // namespace

void drawMesh(const std::shared_ptr<const mesh::Mesh>& m, const MMatrix& world, const Projection& projection,
              const MeshLook& look) {
  MeshArrays& a = arraysFor(m);
  if (a.points.empty()) return;
  glMatrixMode(GL_MODELVIEW);
  const MMatrix modelView = world * projection.viewMatrix();
  glLoadMatrixd(&modelView.matrix[0][0]);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, a.points.data());

  const bool selected = look.status != M3dView::kDormant;
  const double density = pixelsPerFace(a, world, projection);
  const bool readable = density >= kReadablePixelsPerFace;
  switch (look.appearance) {
    case M3dView::kBoundingBox:
      color(wireColor(look.status));
      drawBox(a);
      break;
    case M3dView::kPoints: {
      std::vector<int> all(static_cast<std::size_t>(m->numVertices()));
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      drawPoints(all, 2.0f, selected ? wireColor(look.status) : kDormantWire);
      break;
    }
    case M3dView::kWireFrame:
      color(wireColor(look.status), selected ? wireAlpha(density) : 1.0f);
      glDrawElements(GL_LINES, static_cast<GLsizei>(edges(a).size()), GL_UNSIGNED_INT, edges(a).data());
      break;
    default:
      shade(a, look.appearance == M3dView::kFlatShaded);
      if (!look.faces.empty()) drawFaces(*m, look.faces);
      if (selected || (look.wireframeOnShaded && readable)) {
        color(wireColor(look.status), selected ? wireAlpha(density) : 1.0f);
        glDrawElements(GL_LINES, static_cast<GLsizei>(edges(a).size()), GL_UNSIGNED_INT, edges(a).data());
      }
      break;
  }
  if (look.appearance != M3dView::kBoundingBox) {
    if (!look.faces.empty() && look.appearance != M3dView::kGouraudShaded && look.appearance != M3dView::kFlatShaded)
      drawFaces(*m, look.faces);
    if (!look.edges.empty()) drawEdges(*m, look.edges);
    if (look.showVertices && readable) {
      std::vector<int> all(static_cast<std::size_t>(m->numVertices()));
      for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
      drawPoints(all, 4.0f, kVertexDot);
    }
    if (!look.vertices.empty()) drawPoints(look.vertices, 7.0f, kSelectedVertex);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

void beginMeshDraws() {
  for (auto& [mesh, arrays] : cache()) arrays.used = false;
}

void endMeshDraws() {
  auto& all = cache();
  for (auto it = all.begin(); it != all.end();) it = it->second.used ? std::next(it) : all.erase(it);
}

void clearMeshDraws() { cache().clear(); }

}  // namespace loom::view
