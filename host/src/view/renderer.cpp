/*
 * Draws the scene offscreen with OSMesa into a byte buffer and hands the pixels and depth to a
 * view. drawView sets up the port, the clear, the projection and a headlight, then drawScene walks
 * the scene's shapes. It draws meshes from cached arrays, draws locators through a draw override
 * when a creator is found for their classification and through their legacy draw otherwise, and
 * then draws the current tool's drawables. The mesh and override caches live in one static
 * Renderer: each draw marks the entries it uses and drops the rest at its end.
 */
#include "view/renderer.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MPxDrawOverride.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MUIDrawManager.h>

#include "dg/mesh_shape.h"
#include "dg/scene.h"
#include "mesh/mesh.h"
#include "mesh/triangulation.h"
#include "view/contexts.h"
#include "view/gl_recorder.h"
#include "view/views.h"

namespace loom::view {

namespace {

// What a mesh needs on the GPU side, kept while the mesh object is unchanged (meshes are never changed
// once stored, so the object is its version). Triangles index the shared points (the mesh's own
// triangulation); normals are per vertex, the area-weighted sum of the faces around it.
struct MeshArrays {
  // Holding the mesh keeps it alive, so its address, which is this entry's key, cannot be reused
  // by another mesh while the entry exists.
  std::shared_ptr<const mesh::Mesh> mesh;
  std::vector<float> points;         // 3 per vertex
  std::vector<float> normals;        // 3 per vertex
  // Each face emits its own sides, so an edge shared by two faces appears twice.
  std::vector<unsigned int> edges;   // 2 per face side
  bool used = false;
};

struct OverrideRecord {
  std::weak_ptr<dg::Node> node;
  // Kept so that overrideFor can tell when the finder now gives a different creator and rebuild
  // the override.
  MHWRender::MDrawRegistry::DrawOverrideCreator creator = nullptr;
  std::unique_ptr<MHWRender::MPxDrawOverride> instance;
  // Owned by the record; it is deleted on rebuild, on deleteAfterUse, on pruning and in
  // clearOverrides.
  MUserData* data = nullptr;
  bool used = false;
};

// A single static instance, so the GL context, the buffer and the caches persist from one drawView
// to the next.
struct Renderer {
  OSMesaContext context = nullptr;
  // RGBA, 4 bytes per pixel, rendered into directly by OSMesa.
  std::vector<std::uint8_t> buffer;
  std::unordered_map<const mesh::Mesh*, MeshArrays> meshes;
  std::map<const dg::Node*, OverrideRecord> overrides;
  DrawOverrideFinder finder;
  std::vector<OverrideDraw> overrideDraws;
  int draws = 0;

  ~Renderer() { clear(); }
  void clearOverrides() {
    for (auto& [node, record] : overrides) delete record.data;
    overrides.clear();
  }
  void clear() {
    clearOverrides();
    meshes.clear();
    overrideDraws.clear();
    // The next makeCurrent creates a fresh context.
    if (context) OSMesaDestroyContext(context);
    context = nullptr;
  }
};

Renderer& renderer() {
  static Renderer r;
  return r;
}

bool makeCurrent(int width, int height) {
  Renderer& r = renderer();
  // Created once, RGBA with a 24-bit depth buffer and no stencil or accumulation buffer.
  if (!r.context) r.context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!r.context) return false;
  // Resized on every draw (640 x 480 gives 1,228,800 bytes), and the context is rebound each time
  // because the resize may move the storage.
  r.buffer.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return OSMesaMakeCurrent(r.context, r.buffer.data(), GL_UNSIGNED_BYTE, width, height) == GL_TRUE;
}

// The row-vector MMatrix already lies in memory in GL's column order, so it is loaded as is.
void loadMatrix(const MMatrix& m) { glLoadMatrixd(&m.matrix[0][0]); }

MeshArrays& arraysFor(const std::shared_ptr<const mesh::Mesh>& m) {
  // A mesh seen for the first time gets an empty entry whose null mesh fails the check below, so
  // its arrays are built.
  MeshArrays& a = renderer().meshes[m.get()];
  a.used = true;
  if (a.mesh == m) return a;
  // Resetting drops arrays left from whatever was stored before, so nothing is appended onto them.
  a = MeshArrays();
  a.mesh = m;
  a.used = true;
  const std::vector<mesh::Vec3f>& points = m->points();
  a.points.reserve(points.size() * 3);
  for (const mesh::Vec3f& p : points) a.points.insert(a.points.end(), {p.x, p.y, p.z});
  a.normals.assign(points.size() * 3, 0.0f);
  const std::vector<int>& tris = m->triangulation().triangleVertices;
  // A trailing incomplete triple is ignored.
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const std::size_t i0 = static_cast<std::size_t>(tris[t]) * 3;
    const std::size_t i1 = static_cast<std::size_t>(tris[t + 1]) * 3;
    const std::size_t i2 = static_cast<std::size_t>(tris[t + 2]) * 3;
    const float* p0 = &a.points[i0];
    const float* p1 = &a.points[i1];
    const float* p2 = &a.points[i2];
    const float ux = p1[0] - p0[0], uy = p1[1] - p0[1], uz = p1[2] - p0[2];
    const float vx = p2[0] - p0[0], vy = p2[1] - p0[1], vz = p2[2] - p0[2];
    // The cross product's length is twice the triangle's area, so summing it unnormalised weights
    // each face by its area; GL_NORMALIZE, set in drawView, scales the sums at draw time.
    const float n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    for (std::size_t i : {i0, i1, i2})
      for (std::size_t k = 0; k < 3; ++k) a.normals[i + k] += n[k];
  }
  const std::vector<int>& counts = m->counts();
  const std::vector<int>& connects = m->connects();
  a.edges.reserve(connects.size() * 2);
  std::size_t start = 0;
  // The modulo closes each face, so a face a b c d yields ab, bc, cd and da.
  for (int faceCount : counts) {
    const std::size_t n = static_cast<std::size_t>(faceCount);
    for (std::size_t i = 0; i < n; ++i) {
      a.edges.push_back(static_cast<unsigned int>(connects[start + i]));
      a.edges.push_back(static_cast<unsigned int>(connects[start + (i + 1) % n]));
    }
    start += n;
  }
  return a;
}

void drawMesh(const MeshArrays& a, const MMatrix& modelView, const MColor& wire) {
  glMatrixMode(GL_MODELVIEW);
  loadMatrix(modelView);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, 0, a.points.data());
  // Vertex ids are never negative, so the triangulation's ints serve as GL's unsigned indices.
  const std::vector<int>& tris = a.mesh->triangulation().triangleVertices;
  if (!tris.empty()) {
    glEnable(GL_LIGHTING);
    // Pushing the filled triangles back lets the wire lines at the same depth pass the LEQUAL
    // depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
    // With GL_COLOR_MATERIAL on, this grey becomes the ambient and diffuse material.
    glColor4f(0.5f, 0.5f, 0.5f, 1.0f);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, a.normals.data());
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(tris.size()), GL_UNSIGNED_INT, tris.data());
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_LIGHTING);
  }
  if (!a.edges.empty()) {
    // Lighting is off by now, so the wire colour is drawn flat.
    glColor4f(wire.r, wire.g, wire.b, 1.0f);
    glDrawElements(GL_LINES, static_cast<GLsizei>(a.edges.size()), GL_UNSIGNED_INT, a.edges.data());
  }
  glDisableClientState(GL_VERTEX_ARRAY);
}

void vertex(const MPoint& p) { glVertex3d(p.x, p.y, p.z); }

void color(const MColor& c) { glColor4f(c.r, c.g, c.b, c.a); }

GLenum glPrimitive(int primitive) {
  switch (primitive) {
    case MHWRender::MUIDrawManager::kPoints: return GL_POINTS;
    case MHWRender::MUIDrawManager::kLines: return GL_LINES;
    case MHWRender::MUIDrawManager::kLineStrip: return GL_LINE_STRIP;
    case MHWRender::MUIDrawManager::kClosedLine: return GL_LINE_LOOP;
    case MHWRender::MUIDrawManager::kTriangles: return GL_TRIANGLES;
    default: return GL_TRIANGLE_STRIP;
  }
}

// Points around a circle or the corners of a rectangle, in the plane facing `normal`.
void planeAxes(const MVector& normal, MVector& a, MVector& b) {
  const MVector n = normal.normal();
  // A helper axis far from the normal is chosen (y when the normal is nearly along x) so that the
  // cross product cannot vanish.
  a = (std::fabs(n.x) < 0.9 ? MVector(1, 0, 0) : MVector(0, 1, 0)) ^ n;
  a.normalize();
  b = n ^ a;
}

// Draws a draw manager's calls. Its sizes and widths are its own: the GL state is given back afterwards,
// so that what is drawn next (the meshes of the next draw among them) does not inherit them.
void playBack(const DrawList& list) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // Remembered so that a Mesh call's per-vertex colours are undone afterwards.
  MColor current(1.0f, 1.0f, 1.0f);
  for (const DrawCall& call : list.calls) {
    switch (call.kind) {
      case DrawCall::Kind::SetColor:
        current = call.color;
        color(current);
        break;
      case DrawCall::Kind::SetPointSize: glPointSize(static_cast<float>(call.value)); break;
      case DrawCall::Kind::SetLineWidth: glLineWidth(static_cast<float>(call.value)); break;
      case DrawCall::Kind::Point:
      case DrawCall::Kind::Points:
        glBegin(GL_POINTS);
        for (const MPoint& p : call.points) vertex(p);
        glEnd();
        break;
      case DrawCall::Kind::Line:
      case DrawCall::Kind::LineList:
        glBegin(GL_LINES);
        for (const MPoint& p : call.points) vertex(p);
        glEnd();
        break;
      case DrawCall::Kind::LineStrip:
        glBegin(GL_LINE_STRIP);
        for (const MPoint& p : call.points) vertex(p);
        glEnd();
        break;
      case DrawCall::Kind::Mesh: {
        // Per-vertex colours are used only when there is one per point; otherwise the current
        // colour applies throughout.
        const bool perVertex = call.colors.size() == call.points.size();
        auto emit = [&](std::size_t i) {
          // Out-of-range indices are skipped rather than read.
          if (i >= call.points.size()) return;
          if (perVertex) color(call.colors[i]);
          vertex(call.points[i]);
        };
        glBegin(glPrimitive(call.primitive));
        if (call.indices.empty())
          for (std::size_t i = 0; i < call.points.size(); ++i) emit(i);
        else
          for (unsigned int i : call.indices) emit(i);
        glEnd();
        color(current);
        break;
      }
      case DrawCall::Kind::Circle: {
        MVector a, b;
        planeAxes(call.normal, a, b);
        glBegin(call.flag ? GL_TRIANGLE_FAN : GL_LINE_LOOP);
        // 48 segments, with the radius taken from value; flag fills the circle.
        for (int i = 0; i < 48; ++i) {
          const double t = 2.0 * M_PI * i / 48.0;
          vertex(call.points[0] + (a * std::cos(t) + b * std::sin(t)) * call.value);
        }
        glEnd();
        break;
      }
      case DrawCall::Kind::Rect: {
        const MVector up = call.up.normal();
        // right is up crossed with the normal, and scaleX and scaleY are half extents, so the
        // rectangle is 2 scaleX by 2 scaleY around the centre.
        const MVector right = (up ^ call.normal).normal();
        const MPoint& c = call.points[0];
        glBegin(call.flag ? GL_QUADS : GL_LINE_LOOP);
        vertex(c - right * call.scaleX - up * call.scaleY);
        vertex(c + right * call.scaleX - up * call.scaleY);
        vertex(c + right * call.scaleX + up * call.scaleY);
        vertex(c - right * call.scaleX + up * call.scaleY);
        glEnd();
        break;
      }
      default: break;  // drawables, styles and text change nothing drawn here
    }
  }
  glPopAttrib();
}

// The override of a DAG object, made (or made again, when its creator changed) on the way.
OverrideRecord* overrideFor(dg::Node& node, MHWRender::MDrawRegistry::DrawOverrideCreator creator) {
  Renderer& r = renderer();
  OverrideRecord& record = r.overrides[&node];
  record.used = true;
  // The existing instance is reused only when it exists, comes from the same creator and its node
  // is still alive.
  if (record.instance && record.creator == creator && !record.node.expired()) return &record;
  delete record.data;
  record.data = nullptr;
  // A creator that returns null leaves the record without an instance, and the object is then not
  // drawn.
  record.instance.reset(creator(node.object()));
  record.creator = creator;
  record.node = node.weak_from_this();
  return record.instance ? &record : nullptr;
}

void drawOverride(OverrideRecord& record, const MDagPath& path, const ViewState& view, const Projection& projection) {
  MHWRender::MPxDrawOverride& instance = *record.instance;
  const MMatrix world = instance.transform(path, view.camera);
  MHWRender::MFrameContext frame;
  frame.loomSet(world, projection.viewMatrix(), projection.projectionMatrix(), view.width, view.height, view.camera);
  MUserData* old = record.data;
  // The override may return the old data, a new object, or null.
  MUserData* data = instance.prepareForDraw(path, view.camera, frame, old);
  // Data handed back in place of the old is the host's to delete, as the old is now.
  if (old && data != old) delete old;
  record.data = data;
  if (instance.hasUIDrawables()) {
    MHWRender::MUIDrawManager manager;
    instance.addUIDrawables(path, manager, frame, data);
    glMatrixMode(GL_MODELVIEW);
    // The drawables are given in the object's space, so the model-view combines the override's
    // transform with the camera.
    loadMatrix(world * projection.viewMatrix());
    playBack(manager.loomDrawList());
    // Kept by full path name for lastOverrideDraws, and cleared at the start of each drawScene.
    renderer().overrideDraws.push_back({path.fullPathName().asChar(), manager.loomDrawList()});
  }
  // Such data is freed after each draw, so the next prepareForDraw receives null.
  if (record.data && record.data->deleteAfterUse()) {
    delete record.data;
    record.data = nullptr;
  }
}

void drawLegacy(MPxLocatorNode& locator, const MDagPath& path, M3dView::DisplayStatus status, ViewState& view,
                const Projection& projection) {
  glMatrixMode(GL_MODELVIEW);
  // The legacy draw works in the object's space: its inclusive matrix, then world to camera.
  loadMatrix(path.inclusiveMatrix() * projection.viewMatrix());
  // The host's GL state is kept from what the draw leaves behind; the push itself is not the draw's.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  // The handle is the view's position in views(), so `view` must be an element of that vector.
  const int index = static_cast<int>(&view - views().data());
  M3dView handle(index);
  // GL recording is on only for the locator's own calls.
  setGlRecording(true);
  locator.draw(handle, path, view.style, status);
  setGlRecording(false);
  glPopAttrib();
}

// The display status of an object: selected (the last selected is the lead), hilited, or dormant; an
// object counts as selected when its shape or its transform is.
struct Selection {
  MSelectionList active;
  MSelectionList hilite;
  MDagPath lead;
};

bool listHas(const MSelectionList& list, const MDagPath& shape) {
  MDagPath transform = shape;
  // Popping the shape gives its parent transform.
  transform.pop();
  return list.hasItem(shape) || list.hasItem(transform);
}

M3dView::DisplayStatus statusOf(const Selection& selection, const MDagPath& shape) {
  if (listHas(selection.active, shape)) {
    MDagPath leadShape = selection.lead;
    // The lead may be a transform, and extendToShape moves it to its shape; for example, a
    // transform selected last still makes its shape the lead.
    const bool lead = leadShape.isValid() && (leadShape == shape || (leadShape.extendToShape() && leadShape == shape));
    return lead ? M3dView::kLead : M3dView::kActive;
  }
  return listHas(selection.hilite, shape) ? M3dView::kHilite : M3dView::kDormant;
}

MColor wireColor(M3dView::DisplayStatus status) {
  switch (status) {
    case M3dView::kLead: return MColor(0.26f, 1.0f, 0.64f);
    case M3dView::kActive: return MColor(1.0f, 1.0f, 1.0f);
    case M3dView::kHilite: return MColor(0.0f, 0.6f, 1.0f);
    default: return MColor(0.0f, 0.0f, 0.0f);
  }
}

bool isShown(const MDagPath& path) {
  MStatus status;
  // Intermediate objects are never drawn.
  return path.isValid() && path.isVisible(&status) && !MFnDagNode(path).isIntermediateObject();
}

void drawScene(ViewState& view, const Projection& projection) {
  Renderer& r = renderer();
  // Every cache entry starts the draw unused, and the loop marks those it touches.
  for (auto& [mesh, arrays] : r.meshes) arrays.used = false;
  for (auto& [node, record] : r.overrides) record.used = false;
  r.overrideDraws.clear();
  Selection selection;
  MGlobal::getActiveSelectionList(selection.active, true);
  MGlobal::getHiliteList(selection.hilite);
  // The last item of the active list is the lead.
  if (selection.active.length() > 0) selection.active.getDagPath(selection.active.length() - 1, selection.lead);
  // Copied: a draw may change the scene.
  const std::vector<dg::NodePtr> nodes = dg::Scene::get().nodes();
  for (const dg::NodePtr& node : nodes) {
    if (!node->alive || !node->isShape()) continue;
    MDagPath path;
    if (!MDagPath::getAPathTo(node->object(), path) || !isShown(path)) continue;
    if (node->hasFn(MFn::kMesh)) {
      std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*node);
      if (m)
        drawMesh(arraysFor(m), path.inclusiveMatrix() * projection.viewMatrix(), wireColor(statusOf(selection, path)));
      continue;
    }
    auto* locator = dynamic_cast<MPxLocatorNode*>(node->user.get());
    // Built-in types and nodes that are not locators are skipped.
    if (!locator || node->type->builtin) continue;
    MHWRender::MDrawRegistry::DrawOverrideCreator creator = nullptr;
    // The legacy renderer, a missing finder or an empty classification all lead to the legacy
    // draw.
    if (!view.legacyRenderer && r.finder && !node->type->classification.empty())
      creator = r.finder(node->type->classification);
    if (creator) {
      if (OverrideRecord* record = overrideFor(*node, creator)) drawOverride(*record, path, view, projection);
    } else {
      drawLegacy(*locator, path, statusOf(selection, path), view, projection);
    }
  }
  // What the current tool drew during the last event, in world space, over the scene.
  if (const MHWRender::MUIDrawManager* drawables = lastEventDrawables()) {
    glMatrixMode(GL_MODELVIEW);
    loadMatrix(projection.viewMatrix());
    playBack(drawables->loomDrawList());
  }
  // Arrays of meshes not drawn this time are dropped.
  for (auto it = r.meshes.begin(); it != r.meshes.end();) it = it->second.used ? std::next(it) : r.meshes.erase(it);
  for (auto it = r.overrides.begin(); it != r.overrides.end();) {
    // Overrides not used this draw, or whose node has gone, are dropped together with their data.
    if (it->second.used && !it->second.node.expired()) {
      ++it;
    } else {
      delete it->second.data;
      it = r.overrides.erase(it);
    }
  }
}

}  // namespace

// Each call renders the whole scene afresh and replaces the view's pixels, depth and matrices.
MStatus drawView(ViewState& view) {
  const Projection projection = projectionOf(view);
  const int width = projection.width();
  const int height = projection.height();
  if (!makeCurrent(width, height)) return MS::kFailure;
  ++renderer().draws;
  // The record holds the last draw's calls (and those made since), so that it does not grow with a session.
  clearGlCalls();
  glViewport(0, 0, width, height);
  glClearColor(0.36f, 0.36f, 0.36f, 1.0f);
  glClearDepth(1.0);
  // The clear grey is what uncovered pixels keep, at depth 1.0.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  loadMatrix(projection.projectionMatrix());
  // A headlight: set in eye space, before the camera's matrix.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // With w = 0 and an identity model-view the light is directional along +z in eye space, toward
  // the viewer, so it follows the camera.
  const GLfloat light[4] = {0.0f, 0.0f, 1.0f, 0.0f};
  const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat ambient[4] = {0.15f, 0.15f, 0.15f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  // Two-sided lighting lights the back faces too, which matters for open meshes.
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  drawScene(view, projection);
  // glFinish makes sure the buffer holds the finished image before it is copied.
  glFinish();
  view.drawnWidth = width;
  view.drawnHeight = height;
  view.modelView = projection.viewMatrix();
  view.projection = projection.projectionMatrix();
  // The rows run bottom first, as in GL.
  view.color = renderer().buffer;
  view.depth.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Depth is window depth in 0..1, one float per pixel, with the rows bottom first like the
  // colour.
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, view.depth.data());
  ++view.refreshCount;
  return MS::kSuccess;
}

void setDrawOverrideFinder(DrawOverrideFinder finder) {
  renderer().finder = std::move(finder);
  // Overrides made by the old finder's creators are all discarded.
  renderer().clearOverrides();
}

const std::vector<OverrideDraw>& lastOverrideDraws() { return renderer().overrideDraws; }
int drawCount() { return renderer().draws; }

void resetRenderer() {
  Renderer& r = renderer();
  // The finder survives a reset; everything else, the draw count included, starts over.
  DrawOverrideFinder finder = std::move(r.finder);
  r.clear();
  r.finder = std::move(finder);
  r.draws = 0;
}

}  // namespace loom::view
