#include "view/renderer.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include <maya/MFnDagNode.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionMask.h>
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
#include "view/mesh_drawing.h"
#include "view/views.h"

namespace loom::view {

namespace {

struct OverrideRecord {
  std::weak_ptr<dg::Node> node;
  MHWRender::MDrawRegistry::DrawOverrideCreator creator = nullptr;
  std::unique_ptr<MHWRender::MPxDrawOverride> instance;
  MUserData* data = nullptr;
  bool used = false;
};

struct Renderer {
  OSMesaContext context = nullptr;
  std::vector<std::uint8_t> buffer;
  std::map<const dg::Node*, OverrideRecord> overrides;
  DrawOverrideFinder finder;
  std::vector<OverrideDraw> overrideDraws;
  int draws = 0;

  // The meshes' drawing arrays are kept by mesh_drawing.cpp and may be gone by the time this goes at exit.
  ~Renderer() { release(); }
  void clearOverrides() {
    for (auto& [node, record] : overrides) delete record.data;
    overrides.clear();
  }
  void release() {
    clearOverrides();
    overrideDraws.clear();
    if (context) OSMesaDestroyContext(context);
    context = nullptr;
  }
  void clear() {
    clearMeshDraws();
    release();
  }
};

Renderer& renderer() {
  static Renderer r;
  return r;
}

bool makeCurrent(int width, int height) {
  Renderer& r = renderer();
  if (!r.context) r.context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  if (!r.context) return false;
  // GL a tool drew during an event (XOR feedback between draws) may still be pending on the context's
  // buffer: it lands there before the buffer is resized, never in the memory a resize freed.
  if (OSMesaGetCurrentContext() == r.context) glFinish();
  r.buffer.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  return OSMesaMakeCurrent(r.context, r.buffer.data(), GL_UNSIGNED_BYTE, width, height) == GL_TRUE;
}

void loadMatrix(const MMatrix& m) { glLoadMatrixd(&m.matrix[0][0]); }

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
  a = (std::fabs(n.x) < 0.9 ? MVector(1, 0, 0) : MVector(0, 1, 0)) ^ n;
  a.normalize();
  b = n ^ a;
}

// Draws a draw manager's calls. Its sizes and widths are its own: the GL state is given back afterwards,
// so that what is drawn next (the meshes of the next draw among them) does not inherit them.
void playBack(const DrawList& list) {
  glPushAttrib(GL_ALL_ATTRIB_BITS);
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
        const bool perVertex = call.colors.size() == call.points.size();
        auto emit = [&](std::size_t i) {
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
        for (int i = 0; i < 48; ++i) {
          const double t = 2.0 * M_PI * i / 48.0;
          vertex(call.points[0] + (a * std::cos(t) + b * std::sin(t)) * call.value);
        }
        glEnd();
        break;
      }
      case DrawCall::Kind::Rect: {
        const MVector up = call.up.normal();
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
  if (record.instance && record.creator == creator && !record.node.expired()) return &record;
  delete record.data;
  record.data = nullptr;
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
  MUserData* data = instance.prepareForDraw(path, view.camera, frame, old);
  // Data handed back in place of the old is the host's to delete, as the old is now.
  if (old && data != old) delete old;
  record.data = data;
  if (instance.hasUIDrawables()) {
    MHWRender::MUIDrawManager manager;
    instance.addUIDrawables(path, manager, frame, data);
    glMatrixMode(GL_MODELVIEW);
    loadMatrix(world * projection.viewMatrix());
    playBack(manager.loomDrawList());
    renderer().overrideDraws.push_back({path.fullPathName().asChar(), manager.loomDrawList()});
  }
  if (record.data && record.data->deleteAfterUse()) {
    delete record.data;
    record.data = nullptr;
  }
}

void drawLegacy(MPxLocatorNode& locator, const MDagPath& path, M3dView::DisplayStatus status, ViewState& view,
                const Projection& projection) {
  glMatrixMode(GL_MODELVIEW);
  loadMatrix(path.inclusiveMatrix() * projection.viewMatrix());
  // The host's GL state is kept from what the draw leaves behind; the push itself is not the draw's.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  const int index = static_cast<int>(&view - views().data());
  M3dView handle(index);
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
  transform.pop();
  return list.hasItem(shape) || list.hasItem(transform);
}

M3dView::DisplayStatus statusOf(const Selection& selection, const MDagPath& shape) {
  if (listHas(selection.active, shape)) {
    MDagPath leadShape = selection.lead;
    const bool lead = leadShape.isValid() && (leadShape == shape || (leadShape.extendToShape() && leadShape == shape));
    return lead ? M3dView::kLead : M3dView::kActive;
  }
  return listHas(selection.hilite, shape) ? M3dView::kHilite : M3dView::kDormant;
}

// How a mesh is to look: the view's display settings, its selection status, and its selected components
// (the vertices of a hilited mesh show as dots in vertex selection mode).
MeshLook lookOf(const ViewState& view, const Selection& selection, const MDagPath& shape, const mesh::Mesh& m) {
  MeshLook look;
  look.appearance = view.style;
  look.wireframeOnShaded = view.wireframeOnShaded;
  look.status = statusOf(selection, shape);
  bool hasComponents = false;
  for (unsigned i = 0; i < selection.active.length(); ++i) {
    MDagPath path;
    MObject component;
    if (!selection.active.getDagPath(i, path, component) || component.isNull()) continue;
    path.extendToShape();
    if (!(path == shape)) continue;
    hasComponents = true;
    MIntArray ids;
    MFnSingleIndexedComponent(component).getElements(ids);
    std::vector<int>* into = component.apiType() == MFn::kMeshVertComponent    ? &look.vertices
                             : component.apiType() == MFn::kMeshEdgeComponent  ? &look.edges
                             : component.apiType() == MFn::kMeshPolygonComponent ? &look.faces
                                                                                  : nullptr;
    if (!into) continue;
    const int count = into == &look.vertices ? m.numVertices() : into == &look.edges ? m.numEdges() : m.numFaces();
    for (unsigned k = 0; k < ids.length(); ++k)
      if (ids[k] >= 0 && ids[k] < count) into->push_back(ids[k]);
  }
  // A mesh whose components are selected is hilited, whatever the lists say.
  if (hasComponents && look.status == M3dView::kDormant) look.status = M3dView::kHilite;
  look.showVertices = look.status == M3dView::kHilite && MGlobal::selectionMode() == MGlobal::kSelectComponentMode &&
                      MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshVerts);
  return look;
}

bool isShown(const MDagPath& path) {
  MStatus status;
  return path.isValid() && path.isVisible(&status) && !MFnDagNode(path).isIntermediateObject();
}

void drawScene(ViewState& view, const Projection& projection) {
  Renderer& r = renderer();
  beginMeshDraws();
  for (auto& [node, record] : r.overrides) record.used = false;
  r.overrideDraws.clear();
  Selection selection;
  MGlobal::getActiveSelectionList(selection.active, true);
  MGlobal::getHiliteList(selection.hilite);
  if (selection.active.length() > 0) selection.active.getDagPath(selection.active.length() - 1, selection.lead);
  // Copied: a draw may change the scene.
  const std::vector<dg::NodePtr> nodes = dg::Scene::get().nodes();
  for (const dg::NodePtr& node : nodes) {
    if (!node->alive || !node->isShape()) continue;
    MDagPath path;
    if (!MDagPath::getAPathTo(node->object(), path) || !isShown(path)) continue;
    if (node->hasFn(MFn::kMesh)) {
      std::shared_ptr<const mesh::Mesh> m = dg::shapeOutputMesh(*node);
      if (m) drawMesh(m, path.inclusiveMatrix(), projection, lookOf(view, selection, path, *m));
      continue;
    }
    auto* locator = dynamic_cast<MPxLocatorNode*>(node->user.get());
    if (!locator || node->type->builtin) continue;
    MHWRender::MDrawRegistry::DrawOverrideCreator creator = nullptr;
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
  endMeshDraws();
  for (auto it = r.overrides.begin(); it != r.overrides.end();) {
    if (it->second.used && !it->second.node.expired()) {
      ++it;
    } else {
      delete it->second.data;
      it = r.overrides.erase(it);
    }
  }
}

}  // namespace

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
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glMatrixMode(GL_PROJECTION);
  loadMatrix(projection.projectionMatrix());
  // The light goes with the camera: set in eye space, before the camera's matrix.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // From a little above and to the left of the eye, so that faces turned alike to the view (a cube's two
  // sides) still differ.
  const GLfloat light[4] = {-0.3f, 0.45f, 1.0f, 0.0f};
  const GLfloat diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
  drawScene(view, projection);
  glFinish();
  view.drawnWidth = width;
  view.drawnHeight = height;
  view.modelView = projection.viewMatrix();
  view.projection = projection.projectionMatrix();
  view.color = renderer().buffer;
  view.depth.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, view.depth.data());
  ++view.refreshCount;
  return MS::kSuccess;
}

MStatus drawOffscreen(int width, int height, const std::function<void()>& draw, std::vector<std::uint8_t>& rgba) {
  if (!makeCurrent(width, height)) return MS::kFailure;
  glViewport(0, 0, width, height);
  draw();
  glFinish();
  rgba = renderer().buffer;
  return MS::kSuccess;
}

void setDrawOverrideFinder(DrawOverrideFinder finder) {
  renderer().finder = std::move(finder);
  renderer().clearOverrides();
}

const std::vector<OverrideDraw>& lastOverrideDraws() { return renderer().overrideDraws; }
int drawCount() { return renderer().draws; }

void resetRenderer() {
  Renderer& r = renderer();
  DrawOverrideFinder finder = std::move(r.finder);
  r.clear();
  r.finder = std::move(finder);
  r.draws = 0;
}

}  // namespace loom::view
