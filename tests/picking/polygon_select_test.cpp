// Picking from known pixels: casts (the cursor's ray, the grid of fallback rays, lists with other kinds of
// object), the choice among hits and its near verdict, the refinements, selection and the cursor.
#include "picking_fixture.h"

#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MItMeshPolygon.h>

namespace {

int edgeBetween(const MDagPath& mesh, int a, int b) {
  MFnMesh fn(mesh);
  for (int e = 0; e < fn.numEdges(); ++e) {
    int2 ends;
    fn.getEdgeVertices(e, ends);
    if ((ends[0] == a && ends[1] == b) || (ends[0] == b && ends[1] == a)) return e;
  }
  ADD_FAILURE() << "no edge " << a << "-" << b;
  return -1;
}

MSelectionList listOf(const std::vector<MDagPath>& paths) {
  MSelectionList list;
  for (const MDagPath& p : paths) list.add(p);
  return list;
}

rayIntersectionData faceRecord(const MDagPath& mesh, int face) {
  rayIntersectionData hit;
  hit.meshPath = mesh;
  hit.componentType = 2;
  hit.componentIndex = face;
  return hit;
}

}  // namespace

TEST_F(PickingTest, CursorOverAMeshGivesOneFaceRecordAtTheRayHit) {
  const MDagPath box = makeMesh(boxMesh(MPoint(-2, -2, -2), MPoint(2, 2, 2)), "box");
  const MDagPath behind = makeMesh(quadMesh(-6, -6, 6, 6, -8), "behind");
  M3dView v = view();
  const Pixel cursor = pixelOf(MPoint(0.5, 0.5, 2));
  for (bool grid : {true, false}) {
    std::vector<rayIntersectionData> hits;
    if (grid)
      polygonSelect::castRayWithGrid(listOf({box, behind}), v, cursor.x, cursor.y, hits);
    else
      polygonSelect::castRay(listOf({box, behind}), v, cursor.x, cursor.y, hits);
    ASSERT_EQ(hits.size(), 2u) << (grid ? "grid" : "plain");
    EXPECT_TRUE(hits[0].meshPath == box);
    EXPECT_EQ(hits[0].componentType, 2);
    EXPECT_EQ(hits[0].componentIndex, 1);  // the face toward the camera
    EXPECT_NEAR(hits[0].hitPoint.z, 2.0, 1e-5);
    EXPECT_NEAR(hits[0].hitPoint.x, 0.5, 0.1);  // within a pixel
    EXPECT_NEAR(hits[0].hitPoint.y, 0.5, 0.1);
    EXPECT_TRUE(hits[1].meshPath == behind);
    EXPECT_GT(hits[0].distance, 0.0);
    EXPECT_LT(hits[0].distance, hits[1].distance);  // depth orders the meshes
    EXPECT_LT(hits[1].distance, 1.0);
  }
}

// The grid spans -20..+40 pixels around the cursor: a mesh whose silhouette begins 30 pixels right of or
// above the cursor is found, one to the left or below is not.
TEST_F(PickingTest, GridRaysReachMeshesRightAndAboveTheCursorOnly) {
  const MDagPath quad = makeMesh(quadMesh(-2, -2, 2, 2, 0), "quad");
  const Pixel lo = pixelOf(MPoint(-2, -2, 0));
  const Pixel hi = pixelOf(MPoint(1.999, 1.999, 0));
  const Pixel mid = pixelOf(MPoint(0, 0, 0));
  struct Case {
    const char* where;
    int x, y;
    bool found;
  };
  const Case cases[] = {
      {"mesh to the right", lo.x - 30, mid.y, true},
      {"mesh above", mid.x, lo.y - 30, true},
      {"mesh to the left", hi.x + 30, mid.y, false},
      {"mesh below", mid.x, hi.y + 30, false},
  };
  M3dView v = view();
  for (const Case& c : cases) {
    std::vector<rayIntersectionData> hits;
    polygonSelect::castRayWithGrid(listOf({quad}), v, static_cast<short>(c.x), static_cast<short>(c.y), hits);
    // Several grid rays reach the one face; it gives one record.
    EXPECT_EQ(hits.size(), c.found ? 1u : 0u) << c.where;
    if (!hits.empty()) {
      EXPECT_EQ(hits[0].componentIndex, 0) << c.where;
    }
  }
}

TEST_F(PickingTest, GridGivesOneRecordPerFaceReached) {
  // Two faces side by side, both 30 pixels right of the cursor: the column of rays at +40 meets both.
  FixtureMesh fixture;
  fixture.points = {MPoint(-2, -2, 0), MPoint(2, -2, 0), MPoint(2, 0, 0), MPoint(-2, 0, 0), MPoint(2, 2, 0), MPoint(-2, 2, 0)};
  fixture.faces = {{0, 1, 2, 3}, {3, 2, 4, 5}};
  const MDagPath mesh = makeMesh(fixture, "pair");
  const Pixel lo = pixelOf(MPoint(-2, -2, 0));
  const Pixel mid = pixelOf(MPoint(0, 0, 0));
  std::vector<rayIntersectionData> hits;
  M3dView v = view();
  polygonSelect::castRayWithGrid(listOf({mesh}), v, static_cast<short>(lo.x - 30), static_cast<short>(mid.y - 5), hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_NE(hits[0].componentIndex, hits[1].componentIndex);
}

// Hover ticks pick a hundred times a second: both casts keep the accelerator they made for the next one,
// over the mesh or beside it.
TEST_F(PickingTest, CastsKeepTheAcceleratorCached) {
  const MDagPath quad = makeMesh(quadMesh(-2, -2, 2, 2, 0), "quad");
  const Pixel over = pixelOf(MPoint(0, 0, 0));
  const Pixel beside = pixelOf(MPoint(-2.5, 0, 0));
  M3dView v = view();
  for (const Pixel& cursor : {over, beside}) {
    for (bool grid : {true, false}) {
      MFnMesh(quad).freeCachedIntersectionAccelerator();
      std::vector<rayIntersectionData> hits;
      if (grid)
        polygonSelect::castRayWithGrid(listOf({quad}), v, cursor.x, cursor.y, hits);
      else
        polygonSelect::castRayAtList(v, cursor.x, cursor.y, listOf({quad}), hits);
      EXPECT_GT(MFnMesh(quad).cachedIntersectionAcceleratorInfo().length(), 0u) << (grid ? "grid" : "plain");
    }
  }
}

// Lists picked from the screen hold locators and plain nodes too; they must not end the cast before the
// meshes after them.
TEST_F(PickingTest, ItemsThatAreNotMeshesDoNotHideTheMeshesAfterThem) {
  MFnDagNode dag;
  const MObject locator = dag.create("locator", "aLocator");
  const MObject feedback = makeFeedbackNode("aFeedbackNode");
  const MDagPath quad = makeMesh(quadMesh(-2, -2, 2, 2, 0), "quad");
  MFnDependencyNode dependency;
  const MObject plainNode = dependency.create("polyTweak");
  MSelectionList list;
  list.add(MDagPath::getAPathTo(locator));
  list.add(MDagPath::getAPathTo(feedback));
  list.add(plainNode);
  list.add(quad);
  const Pixel cursor = pixelOf(MPoint(0.5, 0.5, 0));
  const Pixel beside = pixelOf(MPoint(-2.5, 0, 0));  // reached through the grid only
  M3dView v = view();
  std::vector<rayIntersectionData> hits;
  polygonSelect::castRay(list, v, cursor.x, cursor.y, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].meshPath == quad);
  hits.clear();
  polygonSelect::castRayWithGrid(list, v, beside.x, beside.y, hits);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].meshPath == quad);
  // The hilite list too.
  hits.clear();
  ASSERT_TRUE(MGlobal::setHiliteList(list));
  EXPECT_TRUE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, hits));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_TRUE(hits[0].meshPath == quad);
}

TEST_F(PickingTest, NothingHilitedCastsNothing) {
  makeMesh(quadMesh(-2, -2, 2, 2, 0), "quad");
  const Pixel cursor = pixelOf(MPoint(0, 0, 0));
  std::vector<rayIntersectionData> hits;
  M3dView v = view();
  EXPECT_FALSE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, hits));
  EXPECT_TRUE(hits.empty());
}

TEST_F(PickingTest, PickHitTakesTheHitNearestTheCameraWhateverTheRefinement) {
  const MDagPath farQuad = makeMesh(quadMesh(-5, -5, 5, 5, 0), "farQuad");
  const MDagPath nearQuad = makeMesh(quadMesh(-1, -1, 1, 1, 5), "nearQuad");
  const Pixel cursor = pixelOf(MPoint(0.9, 0.9, 5));  // by a corner of the near quad
  M3dView v = view();
  for (const auto& order : {std::vector<MDagPath>{farQuad, nearQuad}, std::vector<MDagPath>{nearQuad, farQuad}})
    for (int wanted : {0, 1, 2, 3}) {
      std::vector<rayIntersectionData> hits;
      polygonSelect::castRay(listOf(order), v, cursor.x, cursor.y, hits);
      ASSERT_EQ(hits.size(), 2u);
      bool near = true;
      const rayIntersectionData picked = polygonSelect::pickHit(wanted, v, cursor.x, cursor.y, hits, near);
      EXPECT_TRUE(picked.meshPath == nearQuad) << "wanted " << wanted;
      EXPECT_NEAR(picked.hitPoint.z, 5.0, 1e-5) << "wanted " << wanted;
    }
}

// The near verdict is the one on the record handed back, whichever record was refined last.
TEST_F(PickingTest, NearVerdictBelongsToThePickedRecord) {
  struct Case {
    const char* what;
    MPoint nearLo, nearHi;  // the quad at z = 5
    MPoint farLo, farHi;    // the quad at z = 0
    MPoint cursorAt;
    bool expected;
  };
  const Case cases[] = {
      // The near quad's corner is a few pixels away, the far quad's corners far off.
      {"near corner close", MPoint(0, 0, 5), MPoint(0.6, 0.6, 5), MPoint(-6, -6, 0), MPoint(6, 6, 0),
       MPoint(0.5, 0.5, 5), true},
      // The near quad's corners are far off, the far quad's corner a few pixels away.
      {"near corners far", MPoint(-4, -4, 5), MPoint(4, 4, 5), MPoint(0, 0, 0), MPoint(0.6, 0.6, 0),
       MPoint(0.5, 0.5, 0), false},
  };
  for (const Case& c : cases) {
    freshScene();
    const MDagPath nearQuad = makeMesh(quadMesh(c.nearLo.x, c.nearLo.y, c.nearHi.x, c.nearHi.y, 5), "nearQuad");
    const MDagPath farQuad = makeMesh(quadMesh(c.farLo.x, c.farLo.y, c.farHi.x, c.farHi.y, 0), "farQuad");
    M3dView v = view();
    const Pixel cursor = pixelOf(c.cursorAt);
    for (const auto& order : {std::vector<MDagPath>{nearQuad, farQuad}, std::vector<MDagPath>{farQuad, nearQuad}}) {
      std::vector<rayIntersectionData> hits;
      polygonSelect::castRay(listOf(order), v, cursor.x, cursor.y, hits);
      ASSERT_EQ(hits.size(), 2u) << c.what;
      bool near = !c.expected;
      const rayIntersectionData picked = polygonSelect::pickHit(1, v, cursor.x, cursor.y, hits, near);
      EXPECT_TRUE(picked.meshPath == nearQuad) << c.what;
      EXPECT_EQ(near, c.expected) << c.what << (order[0] == nearQuad ? ", near first" : ", far first");
    }
  }
}

TEST_F(PickingTest, FaceWantedKeepsTheHitAndThePresetVerdict) {
  const MDagPath quad = makeMesh(quadMesh(-5, -5, 5, 5, 0), "quad");
  const Pixel cursor = pixelOf(MPoint(1, 2, 0));
  M3dView v = view();
  for (bool preset : {true, false}) {
    std::vector<rayIntersectionData> hits;
    polygonSelect::castRay(listOf({quad}), v, cursor.x, cursor.y, hits);
    bool near = preset;
    const rayIntersectionData picked = polygonSelect::pickHit(2, v, cursor.x, cursor.y, hits, near);
    EXPECT_EQ(near, preset);
    EXPECT_EQ(picked.componentType, 2);
    EXPECT_EQ(picked.componentIndex, 0);
    EXPECT_NEAR(picked.hitPoint.x, 1.0, 0.1);
  }
}

// Distances are whole pixels here: the cursor is offset from the corner's own pixel.
TEST_F(PickingTest, VertexRefinementAnswersWithin20PixelsAndRefinesEitherWay) {
  const MDagPath quad = makeMesh(quadMesh(-5, -5, 5, 5, 0), "quad");
  const Pixel corner = pixelOf(MPoint(-5, -5, 0));
  struct Case {
    int dx, dy;
    bool near;
  };
  const Case cases[] = {{0, 0, true}, {12, 16, true}, {15, 20, false}, {30, 10, false}};
  M3dView v = view();
  for (const Case& c : cases) {
    const short x = static_cast<short>(corner.x + c.dx), y = static_cast<short>(corner.y + c.dy);
    rayIntersectionData hit = faceRecord(quad, 0);
    EXPECT_EQ(polygonSelect::refineToVertex(v, x, y, hit), c.near) << c.dx << "," << c.dy;
    EXPECT_EQ(hit.componentType, 1);
    EXPECT_EQ(hit.componentIndex, 0);
    EXPECT_TRUE(hit.hitPoint == MPoint(-5, -5, 0));
  }
}

// The edge whose projected line passes nearest wins, though its segment ends well short of the cursor.
TEST_F(PickingTest, EdgeRefinementFollowsTheEdgesInfiniteLine) {
  const MDagPath quad = makeMesh(quadMesh(-5, -5, 5, 5, 0), "quad");
  const int top = edgeBetween(quad, 2, 3);
  const Pixel topLeft = pixelOf(MPoint(-5, 4.999, 0));
  struct Case {
    int dy;
    bool near;
  };
  // 30 pixels left of the top-left corner: the left edge's line is 30 pixels away, the top edge's |dy|.
  const Case cases[] = {{-5, true}, {-20, true}, {-25, false}};
  M3dView v = view();
  for (const Case& c : cases) {
    rayIntersectionData hit = faceRecord(quad, 0);
    const bool near = polygonSelect::refineToEdge(v, static_cast<short>(topLeft.x - 30),
                                                  static_cast<short>(topLeft.y + c.dy), hit);
    EXPECT_EQ(near, c.near) << c.dy;
    EXPECT_EQ(hit.componentType, 3);
    EXPECT_EQ(hit.componentIndex, top) << c.dy;
    EXPECT_TRUE(hit.hitPoint == MPoint(0, 5, 0));
  }
}

TEST_F(PickingTest, CubeFromKnownPixels) {
  const MDagPath box = makeMesh(boxMesh(MPoint(-2, -2, -2), MPoint(2, 2, 2)), "box");
  hilite({box});
  const int edge57 = edgeBetween(box, 5, 7);
  struct Case {
    const char* what;
    MPoint at;
    int wanted;
    int type, index;
  };
  const Case cases[] = {
      {"vertex at its corner", MPoint(1.99, 1.99, 2), 1, 1, 7},
      {"vertex near its corner", MPoint(1.2, 1.4, 2), 1, 1, 7},
      {"edge at its middle", MPoint(1.99, 0, 2), 3, 3, edge57},
      {"edge near it", MPoint(1.5, -0.5, 2), 3, 3, edge57},
      {"face", MPoint(0.3, -0.2, 2), 2, 2, 1},
      {"any: the face's centre", MPoint(0.1, 0.1, 2), 0, 2, 1},
      {"any: a corner", MPoint(1.9, 1.9, 2), 0, 1, 7},
      {"any: an edge's middle", MPoint(1.9, 0.05, 2), 0, 3, edge57},
  };
  M3dView v = view();
  for (const Case& c : cases) {
    const Pixel cursor = pixelOf(c.at);
    std::vector<rayIntersectionData> hits;
    ASSERT_TRUE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, hits)) << c.what;
    bool near = true;
    const rayIntersectionData picked = polygonSelect::pickHit(c.wanted, v, cursor.x, cursor.y, hits, near);
    EXPECT_TRUE(near) << c.what;
    EXPECT_EQ(picked.componentType, c.type) << c.what;
    EXPECT_EQ(picked.componentIndex, c.index) << c.what;
  }
}

TEST_F(PickingTest, DenseSphereFromKnownPixels) {
  const int segments = 64, rings = 48;
  const MDagPath sphere = makeMesh(sphereMesh(5.0, segments, rings), "sphere");
  hilite({sphere});
  MFnMesh fn(sphere);
  ASSERT_EQ(fn.numPolygons(), segments * rings);
  const auto vertexAt = [&](int ring, int s) { return 1 + (ring - 1) * segments + (s % segments); };
  // Vertices just off the point facing the camera.
  const int vertex = vertexAt(rings / 2 + 2, 3);
  const int other = vertexAt(rings / 2 + 2, 4);
  const int edge = edgeBetween(sphere, vertex, other);
  MPoint a, b;
  fn.getPoint(vertex, a, MSpace::kWorld);
  fn.getPoint(other, b, MSpace::kWorld);
  M3dView v = view();

  struct Case {
    const char* what;
    MPoint at;
    int wanted, type, index;
  };
  MItMeshPolygon faces(sphere);
  int previous = 0;
  const int face = (rings / 2 + 1) * segments - segments + 5;  // a quad of the band above the equator
  faces.setIndex(face, previous);
  const MPoint centre = faces.center(MSpace::kWorld);
  const Case cases[] = {
      {"vertex", a, 1, 1, vertex},
      {"edge", (a + b) / 2.0, 3, 3, edge},
      {"face", centre, 2, 2, face},
      {"any at a vertex", a, 0, 1, vertex},
  };
  for (const Case& c : cases) {
    const Pixel cursor = pixelOf(c.at);
    std::vector<rayIntersectionData> hits;
    ASSERT_TRUE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, hits)) << c.what;
    ASSERT_EQ(hits.size(), 1u) << c.what;
    bool near = true;
    const rayIntersectionData picked = polygonSelect::pickHit(c.wanted, v, cursor.x, cursor.y, hits, near);
    EXPECT_TRUE(near) << c.what;
    EXPECT_EQ(picked.componentType, c.type) << c.what;
    EXPECT_EQ(picked.componentIndex, c.index) << c.what;
  }
  // Right of the sphere's silhouette (x 5.16 at z 0), beyond the grid's reach: nothing.
  const Pixel outside = pixelOf(MPoint(5.2, 0, 0));
  std::vector<rayIntersectionData> hits;
  EXPECT_FALSE(polygonSelect::castRayAtHiliteList(v, static_cast<short>(outside.x + 21), outside.y, hits));
  EXPECT_TRUE(polygonSelect::castRayAtHiliteList(v, static_cast<short>(outside.x + 15), outside.y, hits));
}

// A point write that is no stroke (a vertex moved by "move") is seen by the next pick: the kept accelerator
// is refit where the vertex moved, not built again, and answers as one made afresh.
TEST_F(PickingTest, FirstPickAfterAVertexMovedByMelSeesIt) {
  const int segments = 128, rings = 96;  // 24,576 triangles: the accelerator holds them in several blocks
  const MDagPath sphere = makeMesh(sphereMesh(5.0, segments, rings), "sphere");
  hilite({sphere});
  MFnMesh fn(sphere);
  M3dView v = view();
  const int vertex = 1 + (rings / 2 + 1) * segments + 3;  // just off the point facing the camera
  MPoint before, after;
  fn.getPoint(vertex, before, MSpace::kWorld);
  const Pixel first = pixelOf(before);
  std::vector<rayIntersectionData> hits;
  ASSERT_TRUE(polygonSelect::castRayAtHiliteList(v, first.x, first.y, hits));
  ASSERT_NE(std::string(fn.cachedIntersectionAcceleratorInfo().asChar()).find("built"), std::string::npos);

  ASSERT_TRUE(MGlobal::executeCommand(("move -r 0.1 0.05 0.5 \"sphere.vtx[" + std::to_string(vertex) + "]\"").c_str()));
  fn.getPoint(vertex, after, MSpace::kWorld);
  ASSERT_NEAR(after.z, before.z + 0.5, 1e-5);
  const Pixel cursor = pixelOf(after);
  hits.clear();
  ASSERT_TRUE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, hits));
  EXPECT_NE(std::string(fn.cachedIntersectionAcceleratorInfo().asChar()).find("refit"), std::string::npos)
      << fn.cachedIntersectionAcceleratorInfo().asChar();
  bool near = true;
  const rayIntersectionData picked = polygonSelect::pickHit(1, v, cursor.x, cursor.y, hits, near);
  EXPECT_TRUE(near);
  EXPECT_EQ(picked.componentType, 1);
  EXPECT_EQ(picked.componentIndex, vertex);

  fn.freeCachedIntersectionAccelerator();
  std::vector<rayIntersectionData> fresh;
  ASSERT_TRUE(polygonSelect::castRayAtHiliteList(v, cursor.x, cursor.y, fresh));
  ASSERT_EQ(fresh.size(), hits.size());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(fresh[i].componentIndex, hits[i].componentIndex);
    EXPECT_EQ(fresh[i].hitPoint, hits[i].hitPoint);
  }
}

TEST_F(PickingTest, SelectHitMakesTheComponentActiveWithTheAdjustment) {
  const MDagPath box = makeMesh(boxMesh(MPoint(-2, -2, -2), MPoint(2, 2, 2)), "box");
  const auto selected = [] {
    std::vector<std::pair<MFn::Type, std::vector<int>>> items;
    MSelectionList list;
    MGlobal::getActiveSelectionList(list);
    for (unsigned i = 0; i < list.length(); ++i) {
      MDagPath path;
      MObject component;
      list.getDagPath(i, path, component);
      MFnSingleIndexedComponent fn(component);
      MIntArray ids;
      fn.getElements(ids);
      items.push_back({component.apiType(), std::vector<int>(&ids[0], &ids[0] + ids.length())});
    }
    return items;
  };
  M3dView v = view();
  rayIntersectionData hit = faceRecord(box, 1);
  polygonSelect::selectHit(hit, v, MGlobal::kReplaceList);
  ASSERT_EQ(selected().size(), 1u);
  EXPECT_EQ(selected()[0].first, MFn::kMeshPolygonComponent);
  EXPECT_EQ(selected()[0].second, std::vector<int>{1});
  hit.componentType = 1;
  hit.componentIndex = 6;
  polygonSelect::selectHit(hit, v, MGlobal::kAddToList);
  ASSERT_EQ(selected().size(), 2u);
  EXPECT_EQ(selected()[1].first, MFn::kMeshVertComponent);
  EXPECT_EQ(selected()[1].second, std::vector<int>{6});
  hit.componentType = 3;
  hit.componentIndex = edgeBetween(box, 5, 7);
  polygonSelect::selectHit(hit, v, MGlobal::kReplaceList);
  ASSERT_EQ(selected().size(), 1u);
  EXPECT_EQ(selected()[0].first, MFn::kMeshEdgeComponent);
  // A record of no kind changes nothing.
  hit.componentType = 0;
  polygonSelect::selectHit(hit, v, MGlobal::kReplaceList);
  ASSERT_EQ(selected().size(), 1u);
  EXPECT_EQ(selected()[0].first, MFn::kMeshEdgeComponent);
}

TEST_F(PickingTest, CursorPositionIsThePortPixelUnderTheScreenCursor) {
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true},   {57, 133, true}, {199, 199, true}, {199, 0, true},
                        {200, 50, false}, {50, 200, false}, {-1, 50, false}, {50, -1, false}};
  M3dView v = view();
  for (const Case& c : cases) {
    moveCursorTo(c.x, c.y);
    POINT point = {-7, -7};
    EXPECT_EQ(polygonSelect::getCursorPosition(point, v), c.inside) << c.x << "," << c.y;
    if (c.inside) {
      EXPECT_EQ(point.x, c.x);
      EXPECT_EQ(point.y, c.y);
    }
  }
}
