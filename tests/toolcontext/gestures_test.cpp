// The modelling context's gestures through scripted mouse events on a cube, a plane, a cylinder and a
// sphere (whose UV seam faces the camera): picks, rings, loops and their sections, the middle button's
// delete, connect, subdivide, collapse and merge, and the live extrude and bevel. Each row checks the exact
// selection or the mesh's counts with the kernel's consistency check, the history node the host makes,
// that the gesture is one undo step which restores the scene exactly, and that redo repeats it.
#include "toolcontext_fixture.h"

#include <algorithm>
#include <sstream>

#include <maya/MFloatArray.h>
#include <maya/MItMeshVertex.h>

#include "dg/mesh_shape.h"
#include "mesh/validity.h"
#include "scenecmds/scene_names.h"

namespace {

// Everything a gesture may change: the nodes, the selection, and each mesh's points, faces and UVs.
struct MeshState {
  std::string name;
  std::vector<float> points;
  std::vector<int> counts, connects;
  std::vector<float> u, v;
  std::vector<int> uvCounts, uvIds;
  bool operator==(const MeshState& o) const {
    return name == o.name && points == o.points && counts == o.counts && connects == o.connects && u == o.u &&
           v == o.v && uvCounts == o.uvCounts && uvIds == o.uvIds;
  }
};

struct SceneState {
  std::vector<std::string> nodes;
  std::vector<std::string> selection;
  std::vector<MeshState> meshes;
};

template <class T, class A>
std::vector<T> toVector(const A& array) {
  std::vector<T> out;
  for (unsigned i = 0; i < array.length(); ++i) out.push_back(array[i]);
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& w : words) all += (all.empty() ? "" : " ") + w;
  return all;
}

// The first difference between two states, or "" when they are the same.
std::string difference(const SceneState& a, const SceneState& b) {
  if (a.nodes != b.nodes) return "nodes: [" + joined(a.nodes) + "] against [" + joined(b.nodes) + "]";
  if (a.selection != b.selection)
    return "selection: [" + joined(a.selection) + "] against [" + joined(b.selection) + "]";
  if (a.meshes.size() != b.meshes.size()) return "the number of meshes";
  for (std::size_t i = 0; i < a.meshes.size(); ++i)
    if (!(a.meshes[i] == b.meshes[i])) return "mesh " + a.meshes[i].name;
  return "";
}

}  // namespace

class GestureTest : public ToolContextTest {
 protected:
  void SetUp() override {
    ToolContextTest::SetUp();
    closeCamera();
  }
  // Nearer than the fixture's: a unit at the front of the meshes (z = 1 or 2) spans 30 to 35 pixels.
  static void closeCamera() {
    MFnCamera(camera()).set(MPoint(0, 0, 10), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
  }
  // A new scene in centimetres: the unit is a preference, which a new scene keeps.
  void nextRow() {
    setUp("currentUnit -l cm");
    freshScene();
    closeCamera();
  }

  // The mesh "m" made by the MEL, hilited in the component mode, the selection set by the MEL (if any), the
  // context current, and the settings of the row.
  modelingContext* prepare(const std::string& make, const std::string& kind, const std::string& select,
                           bool mirror = false) {
    setUp(make);
    setUp("doMenuComponentSelection(\"m\", \"" + (kind == "any" ? std::string("vertex") : kind) + "\")");
    modelingContext* context = activate();
    // The activation leaves the hilited mesh selected, as it found it: the row starts from its own selection.
    setUp("select -cl");
    if (!select.empty()) setUp("select -r " + select);
    toolSettings.mirror = mirror;
    // Picks of the mode's kind; the rows that pick whatever lies nearest turn it on again.
    toolSettings.multicomp = false;
    toolSettings.mirrorAxis = 0;
    toolSettings.mirrorSpace = 0;
    loom::clearMessages();
    return context;
  }

  static SceneState sceneState() {
    SceneState state;
    state.nodes = queryStrings("ls");
    state.selection = queryStrings("ls -sl");
    for (const std::string& name : queryStrings("ls -type mesh -l")) {
      MSelectionList list;
      list.add(name.c_str());
      MDagPath path;
      list.getDagPath(0, path);
      MFnMesh fn(path);
      MeshState mesh;
      mesh.name = name;
      MFloatPointArray points;
      fn.getPoints(points, MSpace::kObject);
      for (unsigned i = 0; i < points.length(); ++i)
        mesh.points.insert(mesh.points.end(), {points[i].x, points[i].y, points[i].z});
      MIntArray counts, connects, uvCounts, uvIds;
      fn.getVertices(counts, connects);
      MFloatArray u, v;
      fn.getUVs(u, v);
      fn.getAssignedUVs(uvCounts, uvIds);
      mesh.counts = toVector<int>(counts);
      mesh.connects = toVector<int>(connects);
      mesh.u = toVector<float>(u);
      mesh.v = toVector<float>(v);
      mesh.uvCounts = toVector<int>(uvCounts);
      mesh.uvIds = toVector<int>(uvIds);
      state.meshes.push_back(mesh);
    }
    return state;
  }

  // The gesture was one step of the undo queue: one undo gives `before` back exactly, one redo `after`.
  // The host's component deletion gives the geometry back on undo but not the selection it emptied: the
  // rows of "Delete" leave the selection out.
  static void expectOneUndoStep(SceneState before, int stepsBefore, bool withSelection = true) {
    SceneState after = sceneState();
    EXPECT_EQ(queryInt("undoInfo -q"), stepsBefore + 1) << "undo steps";
    EXPECT_EQ(queryInt("undoInfo -q -ock"), 0) << "an undo chunk is left open";
    setUp("undo");
    SceneState undone = sceneState();
    if (!withSelection) undone.selection = before.selection;
    EXPECT_EQ(difference(undone, before), "") << "after undo";
    setUp("redo");
    EXPECT_EQ(difference(sceneState(), after), "") << "after redo";
  }

  static std::shared_ptr<const loom::mesh::Mesh> kernelMesh(const std::string& name) {
    loom::dg::Node* node = loom::dg::Scene::get().findByName(name);
    loom::dg::Node* shape = node ? loom::scenecmds::shapeOf(*node, MFn::kMesh) : nullptr;
    return shape ? loom::dg::shapeOutputMesh(*shape) : nullptr;
  }
  // The counts of "m", and the kernel's own check of every derived table and the UVs.
  static void expectCounts(int vertices, int edges, int faces) {
    auto m = kernelMesh("m");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->numVertices(), vertices);
    EXPECT_EQ(m->numEdges(), edges);
    EXPECT_EQ(m->numFaces(), faces);
    std::string why;
    EXPECT_TRUE(loom::mesh::validate(*m, &why)) << why;
  }
  static std::vector<std::string> polyNodes() {
    std::vector<std::string> nodes;
    for (const std::string& n : queryStrings("ls")) {
      if (n.rfind("poly", 0) == 0) nodes.push_back(n);
    }
    return nodes;
  }
  static MPoint worldPoint(int vertex) {
    MSelectionList list;
    list.add("m");
    MDagPath path;
    list.getDagPath(0, path);
    path.extendToShape();
    MPoint p;
    MFnMesh(path).getPoint(vertex, p, MSpace::kWorld);
    return p;
  }
  // The world length of one pixel on the plane facing the camera at distance `depth` from it.
  static double pixelSize(double depth) { return 2.0 * depth * std::tan(0.4) / kSize; }
  static double attr(const std::string& plug) {
    double value = 0.0;
    EXPECT_TRUE(MGlobal::executeCommand(MString(("getAttr " + plug).c_str()), value, false, false)) << plug;
    return value;
  }
};

namespace {

const char* const kCube = "polyCube -w 2 -h 2 -d 2 -n m";
const char* const kPlane = "polyPlane -w 4 -h 4 -sx 4 -sy 4 -ax 0 0 1 -n m";
const char* const kCylinder = "polyCylinder -r 2 -h 4 -sx 8 -sy 2 -sc 0 -n m";
// The sphere's UV seam (the column of vertex 12, at +x as made) turned to face the camera.
const char* const kSphere = "polySphere -r 2 -sx 12 -sy 8 -n m; setAttr m.ry -90";

}  // namespace

TEST_F(GestureTest, ClicksAndDragsSelectComponentsRingsLoopsAndSections) {
  struct Row {
    const char* what;
    const char* make;
    const char* kind;
    bool mirror;
    const char* select;  // before the gesture
    Keys keys;
    MPoint press;
    std::vector<MPoint> drags;
    const char* selected;  // after it, as "ls -sl" lists it
  };
  const Row rows[] = {
      {"a click on an edge adds its ring", kCube, "edge", false, "", kNone, {0.3, 0.95, 1}, {},
       "m.e[0] m.e[2] m.e[5] m.e[8]"},
      {"with mirror on, the mirrored edge and its ring as well", kPlane, "edge", true, "", kNone, {-0.5, 0, 0}, {},
       "m.e[4] m.e[6:7] m.e[9] m.e[17] m.e[19] m.e[26] m.e[28] m.e[35] m.e[37]"},
      {"Ctrl: the edge's ring leaves the selection", kPlane, "edge", false, "m.e[4] m.e[6] m.e[8] m.e[17] m.e[35]",
       kCtrl, {-0.5, 0, 0}, {}, "m.e[8]"},
      {"Shift + Ctrl: the edge's loop", kPlane, "edge", false, "m.e[0]", kShiftCtrl, {1, 0.5, 0}, {},
       "m.e[0] m.e[8] m.e[18] m.e[27] m.e[36]"},
      {"a closed loop around the cylinder", kCylinder, "edge", false, "", kShiftCtrl, {0.75, 0, 1.8}, {},
       "m.e[2] m.e[6] m.e[9] m.e[12] m.e[15] m.e[18] m.e[21] m.e[23]"},
      {"a ring around the cylinder", kCylinder, "edge", false, "", kNone, {0.05, 1, 2}, {},
       "m.e[24] m.e[26:27] m.e[29] m.e[31] m.e[33] m.e[35] m.e[37]"},
      {"a loop around the sphere's equator, across its seam", kSphere, "edge", false, "", kShiftCtrl,
       {0.5, 0, 1.87}, {},
       "m.e[61] m.e[64] m.e[66] m.e[68] m.e[70] m.e[72] m.e[74] m.e[76] m.e[78] m.e[80] m.e[82:83]"},
      {"a ring around it, from the seam's own edge", kSphere, "edge", false, "", kNone, {0, 0.38, 1.92}, {},
       "m.e[84] m.e[86:87] m.e[89] m.e[91] m.e[93] m.e[95] m.e[97] m.e[99] m.e[101] m.e[103] m.e[105]"},
      {"with multicomp on, what lies nearest whatever the mode: here an edge, and its ring", kPlane, "any", false,
       "", kNone, {-0.5, 0.1, 0}, {}, "m.e[4] m.e[6] m.e[17] m.e[26] m.e[35]"},
      {"a plain click on empty space empties the selection", kPlane, "vertex", false, "m.vtx[0:3]", kNone,
       {3.5, 3.5, 0}, {}, ""},
      {"Shift: the vertex joins the selection", kPlane, "vertex", false, "m.vtx[0]", kShift, {0.95, 1.05, 0}, {},
       "m.vtx[0] m.vtx[18]"},
      {"a drag paints faces into the selection", kPlane, "facet", false, "", kNone, {-1.5, -1.5, 0},
       {{-0.5, -1.5, 0}, {0.5, -1.5, 0}}, "m.f[0:2]"},
      {"Ctrl: a drag paints them out", kPlane, "facet", false, "m.f[0:3]", kCtrl, {-1.5, -1.5, 0},
       {{-0.5, -1.5, 0}}, "m.f[2:3]"},
      {"Shift + Ctrl, dragged along the edge: the loop section to the cursor", kPlane, "edge", false, "m.e[8]",
       kShiftCtrl, {-0.5, 0, 0}, {{0.5, 0.05, 0}, {1.5, 0.05, 0}}, "m.e[8] m.e[17] m.e[19] m.e[21]"},
      {"dragged across it: the ring section", kPlane, "edge", false, "m.e[8]", kShiftCtrl, {-0.5, 0, 0},
       {{-0.45, 1, 0}, {-0.45, 1.9, 0}}, "m.e[8] m.e[17] m.e[26] m.e[35]"},
      {"with mirror on, the mirrored section as well", kPlane, "edge", true, "", kShiftCtrl, {-0.5, 0, 0},
       {{-1.5, 0.05, 0}}, "m.e[14] m.e[17] m.e[19] m.e[21]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prepare(row.make, row.kind, row.select, row.mirror);
    if (row.kind == std::string("any")) toolSettings.multicomp = true;
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    std::vector<Pixel> drags;
    for (const MPoint& p : row.drags) drags.push_back(pixelOf(p));
    gesture(row.keys, pixelOf(row.press), drags);
    EXPECT_EQ(joined(queryStrings("ls -sl")), row.selected);
    expectOneUndoStep(before, steps, row.keys != kNone || row.kind == std::string("edge"));
    EXPECT_TRUE(errors().empty()) << lastError();
    nextRow();
  }
}

TEST_F(GestureTest, TheMiddleButtonDeletesConnectsSubdividesCollapsesAndMerges) {
  struct Click {
    Keys keys;
    MPoint at;
  };
  struct Row {
    const char* what;
    const char* make;
    const char* kind;
    bool mirror;
    const char* select;         // before the gesture, by MEL
    std::vector<Click> clicks;  // then by the context's own picks
    Keys keys;                  // of the middle click
    int vertices, edges, faces;
    const char* nodes;  // the history nodes the host made, or ""
    bool merges;        // the vertex clicked last is where the merged vertex stands
  };
  const Row rows[] = {
      {"middle on edges: deleted with their lone vertices", kCube, "edge", false, "m.e[2]", {}, kNone, 6, 9, 5,
       "polyDelEdge1", false},
      {"middle on vertices: deleted with their faces", kCube, "vertex", false, "m.vtx[0]", {}, kNone, 7, 9, 3, "",
       false},
      {"middle on faces: deleted", kCube, "facet", false, "m.f[0]", {}, kNone, 8, 12, 5, "", false},
      {"Ctrl + middle on one edge: subdivided", kCube, "edge", false, "m.e[2]", {}, kCtrl, 9, 13, 6, "polySubdEdge1",
       false},
      {"on two edges with mirror on: each subdivided", kPlane, "edge", true, "m.e[17] m.e[19]", {}, kCtrl, 27, 42,
       16, "polySubdEdge1", false},
      {"on two edges without mirror: connected", kCube, "edge", false, "m.e[0] m.e[2]", {}, kCtrl, 10, 15, 7,
       "polyConnectComponents1", false},
      {"on a ring around the cylinder: a loop cut", kCylinder, "edge", false,
       "m.e[24] m.e[26:27] m.e[29] m.e[31] m.e[33] m.e[35] m.e[37]", {}, kCtrl, 32, 56, 26,
       "polyConnectComponents1", false},
      {"on vertices: connected", kCube, "vertex", false, "m.vtx[0] m.vtx[3]", {}, kCtrl, 8, 13, 7,
       "polyConnectComponents1", false},
      {"Shift + middle on an edge: collapsed", kCube, "edge", false, "m.e[2]", {}, kShift, 7, 11, 6,
       "polyCollapseEdge1", false},
      {"on faces: collapsed", kCube, "facet", false, "m.f[0]", {}, kShift, 5, 8, 5, "polyCollapseEdge1", false},
      {"an edge of the sphere's seam: collapsed, and its UVs with it", kSphere, "edge", false, "m.e[86]", {}, kShift,
       85, 179, 96, "polyCollapseEdge1", false},
      {"after clicking vertices: merged onto the last one", kCube, "vertex", false, "",
       {{kNone, {-0.9, 0.9, 1}}, {kShift, {0.9, 0.9, 1}}}, kShift, 7, 11, 6, "polyMergeVert1 polyTweak1", true},
      {"with mirror on: each side onto its own target", kPlane, "vertex", true, "",
       {{kNone, {-1.95, 1.05, 0}}, {kShift, {-1.05, 1.05, 0}}}, kShift, 23, 38, 16, "polyMergeVert1 polyTweak1", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    modelingContext* context = prepare(row.make, row.kind, row.select, row.mirror);
    for (const Click& click : row.clicks) gesture(click.keys, pixelOf(click.at), {});
    const std::vector<std::string> nodesBefore = polyNodes();
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    const MPoint target = context->hit.hitPoint;

    gesture(row.keys, Pixel{30, 30}, {}, "middle");

    expectCounts(row.vertices, row.edges, row.faces);
    std::vector<std::string> made;
    for (const std::string& n : polyNodes()) {
      if (std::find(nodesBefore.begin(), nodesBefore.end(), n) == nodesBefore.end()) made.push_back(n);
    }
    EXPECT_EQ(joined(made), row.nodes);
    EXPECT_TRUE(queryStrings("ls -sl").empty());
    if (row.merges) {
      // The merged vertex stands where the vertex clicked last stood.
      bool found = false;
      for (int v = 0; v < row.vertices; ++v) found = found || worldPoint(v).isEquivalent(target, 1e-6);
      EXPECT_TRUE(found);
    }
    expectOneUndoStep(before, steps, row.keys != kNone || row.kind == std::string("edge"));
    EXPECT_TRUE(errors().empty()) << lastError();
    nextRow();
  }
}

namespace {

// The centre of the vertices of the selected components, in world space.
MPoint selectionCentre() {
  MStringArray vertices;
  MGlobal::executeCommand("ls -fl `polyListComponentConversion -tv`", vertices, false, false);
  MPoint sum;
  for (unsigned i = 0; i < vertices.length(); ++i) {
    MSelectionList list;
    list.add(vertices[i]);
    MDagPath path;
    MObject component;
    list.getDagPath(0, path, component);
    MItMeshVertex vertex(path, component);
    sum += vertex.position(MSpace::kWorld);
  }
  return vertices.length() == 0 ? sum : sum / vertices.length();
}

}  // namespace

TEST_F(GestureTest, ExtrudeAndBevelDragsSetTheirNodesLiveAndUndoAsOneStep) {
  // Faces at z = 1 lie 9 units from the camera, the sphere's front faces about 8.
  struct Row {
    const char* what;
    const char* make;
    const char* kind;
    const char* select;
    const char* unit;
    std::vector<std::pair<int, int>> drags;  // pixels from the press, the last at release
    int vertices, edges, faces;
    const char* node;
    double distance;  // in pixels at the selection's depth: the extrusion, or the bevel's horizontal drag
    int segments;
  };
  const double cube = 9.0;
  const Row rows[] = {
      {"faces dragged right: extruded outwards", kCube, "facet", "m.f[0]", "cm", {{10, 0}, {40, 0}}, 12, 20, 10,
       "polyExtrudeFace1", 40, 0},
      {"dragged left: inwards", kCube, "facet", "m.f[0]", "cm", {{-10, 0}, {-30, 0}}, 12, 20, 10, "polyExtrudeFace1",
       -30, 0},
      {"the distance runs along the drag, and follows it back", kCube, "facet", "m.f[0]", "cm",
       {{50, 0}, {30, 40}, {6, 8}}, 12, 20, 10, "polyExtrudeFace1", 10, 0},
      {"in a scene in metres", kCube, "facet", "m.f[0]", "m", {{25, 0}}, 12, 20, 10, "polyExtrudeFace1", 25, 0},
      {"two faces together, measured at the depth of their centre", kCube, "facet", "m.f[0:1]", "cm", {{25, 0}},
       14, 24, 12, "polyExtrudeFace1", 25 * 9.5 / 9.0, 0},
      {"an edge: bevelled by a tenth of the horizontal drag", kCube, "edge", "m.e[2]", "cm", {{10, 0}, {50, 20}},
       10, 15, 7, "polyBevel1", 50, 1},
      {"a hundred pixels up: two segments", kCube, "edge", "m.e[2]", "cm", {{50, 60}, {50, 100}}, 12, 18, 8,
       "polyBevel1", 50, 2},
      {"down: one", kCube, "edge", "m.e[2]", "cm", {{40, -120}}, 10, 15, 7, "polyBevel1", 40, 1},
      {"in metres", kCube, "edge", "m.e[2]", "m", {{-40, 0}, {60, 0}}, 10, 15, 7, "polyBevel1", 60, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prepare(row.make, row.kind, row.select);
    setUp(std::string("currentUnit -l ") + row.unit);
    const MPoint centreBefore = selectionCentre();
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    const Pixel press{100, 100};
    std::vector<Pixel> drags;
    for (const auto& d : row.drags) drags.push_back(offset(press, d.first, d.second));
    gesture(kShiftCtrl, press, drags, "middle");

    expectCounts(row.vertices, row.edges, row.faces);
    const double d = row.distance * pixelSize(cube);
    const double perUnit = row.unit == std::string("m") ? 100.0 : 1.0;
    const std::string node(row.node);
    if (node.rfind("polyExtrude", 0) == 0) {
      // The depth is taken on the ray through the whole pixel of the centre: a few ten-thousandths off.
      EXPECT_NEAR(attr(node + ".localTranslateZ"), d / perUnit, 2e-4 * std::fabs(d) / perUnit);
      if (row.select == std::string("m.f[0]")) {
        // The front face moved along its normal, +z, by the distance.
        const MPoint centre = selectionCentre();
        EXPECT_NEAR(centre.z - centreBefore.z, d, 2e-4 * std::fabs(d));
        EXPECT_NEAR(centre.x, centreBefore.x, 1e-9);
      }
    } else {
      EXPECT_NEAR(attr(node + ".offset"), d / 10.0 / perUnit, 2e-4 * std::fabs(d) / 10.0 / perUnit);
      EXPECT_EQ(attr(node + ".segments"), row.segments);
    }
    expectOneUndoStep(before, steps);
    EXPECT_TRUE(errors().empty()) << lastError();
    nextRow();
  }
}

TEST_F(GestureTest, KeysLetGoInAnyOrderDuringAnExtrudeOrBevelEndItAsOneStep) {
  struct Row {
    const char* what;
    const char* kind;
    const char* select;
    std::vector<Keys> dragKeys;  // one drag event each, 10 more pixels right every time
    Keys releaseKeys;
    int vertices, edges, faces;
  };
  const Row rows[] = {
      {"all keys held to the release", "facet", "m.f[0]", {kShiftCtrl, kShiftCtrl}, kShiftCtrl, 12, 20, 10},
      {"Shift let go, then Ctrl, then the button", "facet", "m.f[0]", {kShiftCtrl, kCtrl, kNone}, kNone, 12, 20, 10},
      {"Ctrl let go, then Shift", "facet", "m.f[0]", {kShiftCtrl, kShift, kNone}, kNone, 12, 20, 10},
      {"both at once", "facet", "m.f[0]", {kShiftCtrl, kNone}, kNone, 12, 20, 10},
      {"the button let go with Shift still held", "facet", "m.f[0]", {kShiftCtrl, kShift}, kShift, 12, 20, 10},
      {"with Ctrl still held", "facet", "m.f[0]", {kCtrl}, kCtrl, 12, 20, 10},
      {"a bevel, the keys let go before the button", "edge", "m.e[2]", {kShiftCtrl, kCtrl, kNone}, kNone, 10, 15, 7},
      {"a bevel, released with Shift held", "edge", "m.e[2]", {kShift}, kShift, 10, 15, 7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prepare(kCube, row.kind, row.select);
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    Pixel at{100, 100};
    mouse("press", at, kShiftCtrl, "middle");
    for (Keys keys : row.dragKeys) {
      at = offset(at, 10, 0);
      mouse("drag", at, keys, "middle");
    }
    mouse("release", at, row.releaseKeys, "middle");
    // No delete, connect or collapse ran on the new faces: the extrusion or bevel stands, dragged all the way.
    expectCounts(row.vertices, row.edges, row.faces);
    const double d = 10.0 * static_cast<double>(row.dragKeys.size()) * pixelSize(9.0);
    if (row.kind == std::string("facet"))
      EXPECT_NEAR(attr("polyExtrudeFace1.localTranslateZ"), d, 2e-4 * d);
    else
      EXPECT_NEAR(attr("polyBevel1.offset"), d / 10.0, 2e-4 * d / 10.0);
    expectOneUndoStep(before, steps);
    EXPECT_TRUE(errors().empty()) << lastError();
    nextRow();
  }
}

TEST_F(GestureTest, AnExtrudeOrBevelEndsWhenTheToolIsLeftOrAPressComesWithoutItsRelease) {
  for (const bool switchTool : {true, false}) {
    SCOPED_TRACE(switchTool ? "the tool switched while the button is held" : "the release lost, then a press");
    prepare(kCube, "facet", "m.f[0]");
    SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    mouse("press", Pixel{100, 100}, kShiftCtrl, "middle");
    mouse("drag", Pixel{130, 100}, kShiftCtrl, "middle");
    if (switchTool) {
      deactivate();
      // Leaving the tool takes its feedback node away, which is no part of the step.
      before.nodes = queryStrings("ls");
      before.nodes.erase(std::find(before.nodes.begin(), before.nodes.end(), "polyExtrudeFace1"));
    } else {
      // A plain left click on empty space: a selection gesture of its own, after the extrusion's step.
      gesture(kNone, Pixel{5, 5}, {});
      setUp("undo");
    }
    expectCounts(12, 20, 10);
    EXPECT_NEAR(attr("polyExtrudeFace1.localTranslateZ"), 30 * pixelSize(9.0), 2e-4);
    expectOneUndoStep(before, steps, switchTool);
    nextRow();
  }
}

TEST_F(GestureTest, AClickWithoutADragWritesNothingOfAnEarlierDrag) {
  struct Row {
    const char* kind;
    const char* first;
    const char* second;
    const char* plug;  // of the second gesture's node
    double value;
  };
  const Row rows[] = {
      {"facet", "m.f[0]", "m.f[1]", "polyExtrudeFace2.localTranslateZ", 0.0},
      {"edge", "m.e[2]", "m.e[0]", "polyBevel2.offset", 0.0},
      {"edge", "m.e[2]", "m.e[0]", "polyBevel2.segments", 1.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.plug);
    prepare(kCube, row.kind, row.first);
    gesture(kShiftCtrl, Pixel{100, 100}, {Pixel{140, 200}}, "middle");
    setUp(std::string("select -r ") + row.second);
    const int steps = queryInt("undoInfo -q");
    gesture(kShiftCtrl, Pixel{100, 100}, {}, "middle");
    EXPECT_EQ(attr(row.plug), row.value);
    EXPECT_EQ(queryInt("undoInfo -q"), steps + 1);
    EXPECT_EQ(queryInt("undoInfo -q -ock"), 0);
    nextRow();
  }
}

TEST_F(GestureTest, ShiftCtrlMiddleWithoutFacesOrEdgesMakesNothing) {
  for (const char* select : {"", "m.vtx[0:1]"}) {
    SCOPED_TRACE(select);
    prepare(kCube, "vertex", select);
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");
    gesture(kShiftCtrl, Pixel{100, 100}, {Pixel{140, 100}}, "middle");
    EXPECT_EQ(difference(sceneState(), before), "");
    EXPECT_EQ(queryInt("undoInfo -q"), steps);
    EXPECT_EQ(queryInt("undoInfo -q -ock"), 0);
    EXPECT_TRUE(errors().empty()) << lastError();
    nextRow();
  }
}

TEST_F(GestureTest, AMergeOntoAStalePickIsRefusedAndMovesNothing) {
  struct Row {
    const char* what;
    const char* between;  // MEL run between the vertex's pick and the merge
    const char* select;
  };
  const Row rows[] = {
      {"the vertex was picked on another mesh", "polyCube -n other; move 5 0 0 other", "other.vtx[0:1]"},
      {"a deletion renumbered the vertices since", "delete m.vtx[0]", "m.vtx[1:2]"},
      {"the picked vertex itself was deleted", "delete m.vtx[3]", "m.vtx[1:2]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    prepare(kCube, "vertex", "");
    // The front top right corner, vertex 3: the deletions leave its id naming another vertex.
    gesture(kNone, pixelOf(MPoint(0.9, 0.9, 1)), {});
    setUp(row.between);
    setUp(std::string("select -r ") + row.select);
    loom::clearMessages();
    const SceneState before = sceneState();
    const int steps = queryInt("undoInfo -q");

    gesture(kShift, Pixel{30, 30}, {}, "middle");

    SceneState after = sceneState();
    after.selection = before.selection;
    EXPECT_EQ(difference(after, before), "") << "only the selection changes";
    EXPECT_TRUE(queryStrings("ls -sl").empty());
    EXPECT_EQ(loom::messageTexts(loom::MessageKind::Warning).size(), 1u);
    // The emptied selection is one undo step.
    expectOneUndoStep(before, steps);
    nextRow();
  }
}

TEST_F(GestureTest, OnlyAPlainClickOnEmptySpaceEmptiesTheSelection) {
  // Each after a plain click that picked a vertex, as an artist goes from one click to the next.
  for (const Keys keys : {kShift, kCtrl, kShiftCtrl}) {
    SCOPED_TRACE(keys);
    prepare(kPlane, "vertex", "");
    gesture(kNone, pixelOf(MPoint(0.95, 1.05, 0)), {});
    ASSERT_EQ(joined(queryStrings("ls -sl")), "m.vtx[18]");
    const int steps = queryInt("undoInfo -q");
    gesture(keys, pixelOf(MPoint(3.5, 3.5, 0)), {});
    EXPECT_EQ(joined(queryStrings("ls -sl")), "m.vtx[18]");
    EXPECT_EQ(queryInt("undoInfo -q"), steps);
    nextRow();
  }
}
