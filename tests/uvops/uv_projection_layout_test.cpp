/*
 * Tests automatic planar projection and UV layout on fixture meshes (cube, sphere, plane). Each
 * test runs autoProjectUvs or layoutUvs and then checks that the mesh validates, the shell count,
 * flips and angle error from measureUvDistortion, and, through expectPacked, that shells sit in
 * the unit square with no overlapping boxes. The refusal tests compare the UV set and attribute
 * version before and after a failed call. This shows that a refused call writes nothing. The
 * projection test on partial face sets also checks that untouched corners keep their exact UV
 * values and relative id order, and that new ids come after them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "mesh/primitives.h"
#include "mesh/uv_shells.h"
#include "mesh/uvops/uv_distortion.h"
#include "mesh/uvops/uv_edit.h"
#include "mesh/uvops/uv_layout.h"
#include "mesh/uvops/uv_projection.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh {
namespace {

using namespace testing;

// The inequalities are strict, so boxes that only touch do not count as overlapping: U ranges [0,
// 0.5] and [0.5, 1] give 0.5 < 0.5, which is false.
bool overlap(const Box& a, const Box& b) {
  return a.minU < b.maxU && b.minU < a.maxU && a.minV < b.maxV && b.minV < a.maxV;
}

// Every shell inside the unit square and no two shells' boxes overlapping.
void expectPacked(const Mesh& mesh, const std::string& what) {
  // Bounds allow 1e-6 of rounding on either side of the unit square.
  const std::vector<Box> boxes = shellBoxes(mesh);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_GE(boxes[i].minU, -1e-6) << what;
    EXPECT_GE(boxes[i].minV, -1e-6) << what;
    EXPECT_LE(boxes[i].maxU, 1 + 1e-6) << what;
    EXPECT_LE(boxes[i].maxV, 1 + 1e-6) << what;
    for (std::size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j])) << what << " " << i << " " << j;
  }
}

// A cube's faces are flat squares, each facing one axis. With 3 or 6 planes, each face maps on its
// own: 6 shells, 4 unshared UVs each (24), no flips and no angle error.
TEST(UvAutoProjection, CubeGetsOneFlatShellPerSideWithEitherPlaneSet) {
  for (int planes : {3, 6}) {
    Mesh mesh = cubeMesh();
    AutoProjection options;
    options.planes = planes;
    ASSERT_TRUE(autoProjectUvs(mesh, allIds(6), options));
    ASSERT_TRUE(validate(mesh));
    EXPECT_EQ(uvShells(mesh, 0).count, 6) << planes;
    EXPECT_EQ(currentUvs(mesh).numUvs(), 24) << planes;
    const UvDistortion d = measureUvDistortion(mesh);
    EXPECT_EQ(d.flipped, 0) << planes;
    EXPECT_NEAR(d.meanAngleError, 0.0, 1e-3) << planes;
    expectPacked(mesh, "planes " + std::to_string(planes));
  }
}

TEST(UvAutoProjection, TouchesOnlyTheGivenFacesAndRefusesBadInput) {
  Mesh mesh = cubeMesh();
  AutoProjection options;
  ASSERT_TRUE(autoProjectUvs(mesh, {0, 1}, options));
  ASSERT_TRUE(validate(mesh));
  // Front and top make two new shells; left and right, which hung on the front, are left alone, and back
  // and bottom stay one.
  EXPECT_EQ(uvShells(mesh, 0).count, 5);

  // Taken after the partial projection, so the two refused calls below are measured against that
  // state.
  const UvSet before = currentUvs(mesh);
  std::string error;
  // Seven is not among the plane counts the projection takes.
  options.planes = 7;
  EXPECT_FALSE(autoProjectUvs(mesh, {0}, options, "", &error));
  EXPECT_EQ(error, "an automatic projection takes 3, 4, 5, 6, 8 or 12 planes, not 7");
  options.planes = 6;
  // Face 0 is valid and -1 is not; the unchanged UVs below show that the whole call is refused
  // rather than face 0 being projected.
  EXPECT_FALSE(autoProjectUvs(mesh, {0, -1}, options, "", &error));
  EXPECT_EQ(error, "face -1 does not exist");
  EXPECT_EQ(currentUvs(mesh).u, before.u);
  EXPECT_EQ(currentUvs(mesh).faceVertexUvs, before.faceVertexUvs);
}

// The other faces keep their UVs to the bit, renumbered in order as the UVs only the projected faces used
// leave; the new UVs follow them. Told from the corners alone, not from the mesh's kept uses.
TEST(UvAutoProjection, OtherFacesKeepTheirUvsToTheBitAndTheNewOnesFollow) {
  // The mesh is taken by value. Passing nullptr to assignFaceUvs unmaps each listed face, and the
  // lambda returns the altered copy.
  const auto unmapped = [](Mesh m, std::vector<int> faces) {
    for (int f : faces) EXPECT_TRUE(m.assignFaceUvs("", f, nullptr));
    return m;
  };
  Mesh noneMapped = cubeMesh();
  const std::size_t corners = static_cast<std::size_t>(noneMapped.numFaceVertices());
  // Every corner is set to -1: the set has UVs, but no face is mapped.
  ASSERT_TRUE(noneMapped.assignUvs("", std::vector<int>(corners, -1)));
  const struct {
    const char* name;
    Mesh mesh;
    std::vector<int> faces;
  } kCases[] = {
      {"two faces of a cube", cubeMesh(), {0, 1}},
      {"every other face of a sphere", sphereMesh(8, 6), {0, 2, 5, 9, 14, 20, 27, 35, 44}},
      {"a sphere's first and last faces", sphereMesh(8, 6), {0, 47}},
      {"faces of a plane, some unmapped", unmapped(planeMesh(4, 3), {1, 6}), {0, 1, 2, 10}},
      {"a cube with UVs but no face mapped", noneMapped, {3}},
      {"every face", cubeMesh(), allIds(6)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Mesh mesh = c.mesh;
    // The uses are requested first, so the projection starts from a mesh whose uses were already
    // derived.
    mesh.uvUses(0);
    const UvSet before = currentUvs(mesh);
    std::vector<char> chosen(static_cast<std::size_t>(mesh.numFaces()), 0);
    for (int f : c.faces) chosen[static_cast<std::size_t>(f)] = 1;
    // Marks each UV that some unprojected face still uses; these must survive the projection.
    std::vector<char> keptUv(static_cast<std::size_t>(before.numUvs()), 0);  // used by a face not projected
    std::vector<int> otherCorners;
    for (int f = 0; f < mesh.numFaces(); ++f)
      for (int k = mesh.faceOffset(f); k < mesh.faceOffset(f + 1); ++k)
        if (!chosen[static_cast<std::size_t>(f)]) {
          otherCorners.push_back(k);
          const int id = mesh.faceVertexUv(0, k);
          if (id >= 0) keptUv[static_cast<std::size_t>(id)] = 1;
        }
    // UVs no face used stay too: only those the projected faces alone used leave.
    std::vector<char> usedBefore(keptUv.size(), 0);
    for (int k = 0; k < mesh.numFaceVertices(); ++k)
      if (mesh.faceVertexUv(0, k) >= 0) usedBefore[static_cast<std::size_t>(mesh.faceVertexUv(0, k))] = 1;
    int kept = 0;
    // An id is kept if an unprojected face uses it or if no face used it at all. For example, with
    // ids 0 to 4, where id 2 is used only by projected faces and id 4 by none, kept = 4.
    for (std::size_t id = 0; id < keptUv.size(); ++id) kept += keptUv[id] || !usedBefore[id];

    ASSERT_TRUE(autoProjectUvs(mesh, c.faces, AutoProjection{}));
    ASSERT_TRUE(validate(mesh));
    const UvSet& after = currentUvs(mesh);
    for (std::size_t i = 0; i < otherCorners.size(); ++i) {
      const int k = otherCorners[i];
      // An empty faceVertexUvs means no corner was mapped, so every corner reads as -1.
      const int was = before.faceVertexUvs.empty() ? -1 : before.faceVertexUvs[static_cast<std::size_t>(k)];
      const int is = mesh.faceVertexUv(0, k);
      // A corner that was unmapped stays unmapped, and a mapped one stays mapped.
      ASSERT_EQ(is < 0, was < 0) << "corner " << k;
      if (is < 0) continue;
      // Surviving ids are renumbered into [0, kept), below every new id.
      EXPECT_LT(is, kept) << "corner " << k;
      // Exact equality, not a tolerance: kept UVs must not be recomputed.
      EXPECT_EQ(after.u[static_cast<std::size_t>(is)], before.u[static_cast<std::size_t>(was)]) << "corner " << k;
      EXPECT_EQ(after.v[static_cast<std::size_t>(is)], before.v[static_cast<std::size_t>(was)]) << "corner " << k;
      // Checks every earlier corner, so the renumbering must keep the old order of ids for each
      // pair of corners.
      for (std::size_t j = 0; j < i; ++j) {  // in the order they were
        const int other = otherCorners[j], otherWas = before.faceVertexUvs[static_cast<std::size_t>(other)];
        if (otherWas < 0) continue;
        EXPECT_EQ(was < otherWas, is < mesh.faceVertexUv(0, other)) << "corners " << k << " and " << other;
      }
    }
    std::vector<int> made;
    for (int f : c.faces)
      for (int k = mesh.faceOffset(f); k < mesh.faceOffset(f + 1); ++k) {
        // Each projected corner must take an id at or above kept, so new UVs follow the surviving
        // ones.
        EXPECT_GE(mesh.faceVertexUv(0, k), kept) << "face " << f;
        made.push_back(mesh.faceVertexUv(0, k));
      }
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    // The total is the surviving ids plus the distinct new ones, so the projection adds no UV that
    // no corner uses.
    EXPECT_EQ(after.numUvs(), kept + static_cast<int>(made.size()));
  }
}

// What the projection cannot get right from a mesh that misleads it, or from values no float holds, is
// refused with the mesh's message and the mesh left as it was.
TEST(UvAutoProjection, RefusesWhatItWouldWriteWrongAndLeavesTheMesh) {
  const Mesh original = cubeMesh();
  // A UV face 0 shares with another face, and uses saying face 0 alone uses it.
  const UvUses& uses = original.uvUses(0);
  // Finds the first UV at face 0's corners whose use list holds more than one face.
  int shared = -1;
  for (int k = original.faceOffset(0); k < original.faceOffset(1) && shared < 0; ++k) {
    const int id = original.faceVertexUv(0, k);
    if (uses.end(id) - uses.begin(id) > 1) shared = id;
  }
  ASSERT_GE(shared, 0);
  // Rebuilds the uses in the same offsets and faces layout, but lists only face 0 under the shared
  // id.
  UvUses stale;
  for (int id = 0; id < original.uvSet(0).numUvs(); ++id) {
    stale.offsets.push_back(static_cast<int>(stale.faces.size()));
    for (int i = uses.begin(id); i < uses.end(id); ++i) {
      const int f = uses.faces[static_cast<std::size_t>(i)];
      if (id != shared || f == 0) stale.faces.push_back(f);
    }
  }
  // A closing offset, so that end() of the last id has a bound.
  stale.offsets.push_back(static_cast<int>(stale.faces.size()));
  AutoProjection far;
  far.scale = UvScaleMode::none;
  // A 1e300 scale on every axis pushes projected points far past float's largest finite value of
  // about 3.4e38.
  far.matrix = {1e300, 0, 0, 0, 0, 1e300, 0, 0, 0, 0, 1e300, 0, 0, 0, 0, 1};
  struct Case {
    const char* name;
    std::function<void(Mesh&)> prepare;
    AutoProjection projection;
    const char* error;
  };
  std::vector<Case> cases = {{"points projected beyond a float", [](Mesh&) {}, far, "is not a finite number"}};
  // (Builds with assertions stop at once when wrong uses are kept.)
#ifdef NDEBUG
  cases.push_back({"uses that say a shared UV is face 0's alone", [&](Mesh& m) { m.keepUvUses(0, stale); },
                   AutoProjection{}, "mapped on some corners only"});
#endif
  for (const Case& c : cases) {
    Mesh mesh = original;
    c.prepare(mesh);
    // Comparing the version after the call shows that the refusal wrote no attribute.
    const std::uint64_t version = mesh.attributeVersion();
    std::string error;
    EXPECT_FALSE(autoProjectUvs(mesh, {0}, c.projection, "", &error)) << c.name;
    // Only a fragment of the message is matched, so other text around it is allowed.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(currentUvs(mesh).u, original.uvSet(0).u) << c.name;
    EXPECT_EQ(currentUvs(mesh).v, original.uvSet(0).v) << c.name;
    EXPECT_EQ(currentUvs(mesh).faceVertexUvs, original.uvSet(0).faceVertexUvs) << c.name;
    EXPECT_EQ(mesh.attributeVersion(), version) << c.name;
  }
}

TEST(UvAutoProjection, OptimizeLeavesNoLoneFaceOnACurvedSurface) {
  // A sphere's faces near 45 degrees split between planes; with optimize, faces alone among another
  // plane's faces join it.
  Mesh plain, optimized;
  SphereShape shape;
  // The comma operator sets both subdivision counts in one statement.
  shape.subdivisionsAxis = 16, shape.subdivisionsHeight = 12;
  ASSERT_TRUE(makeSphere(shape, plain));
  optimized = plain;
  AutoProjection options;
  ASSERT_TRUE(autoProjectUvs(plain, allIds(plain.numFaces()), options));
  options.optimize = true;
  ASSERT_TRUE(autoProjectUvs(optimized, allIds(optimized.numFaces()), options));
  // Optimize may leave the count unchanged, so only "no more shells" is required.
  EXPECT_LE(uvShells(optimized, 0).count, uvShells(plain, 0).count);
  EXPECT_EQ(measureUvDistortion(optimized).flipped, 0);
  expectPacked(optimized, "optimized sphere");
}

TEST(UvLayout, PacksShellsInsideTheUnitSquareWithoutOverlap) {
  const UvRotateMode rotations[] = {UvRotateMode::none, UvRotateMode::quarterTurns, UvRotateMode::free};
  for (UvRotateMode rotate : rotations) {
    Mesh mesh = cubeMesh();
    // Unitize gives every face the whole unit square, so all six shells overlap before layout.
    ASSERT_TRUE(unitizeUvs(mesh, allIds(6)));  // six shells stacked on one another
    UvEdit tilt;
    tilt.angleDegrees = 30, tilt.scaleU = 3;
    ASSERT_TRUE(editUvs(mesh, {0, 1, 2, 3}, tilt));  // one shell turned and stretched
    UvEdit mirror;
    mirror.scaleU = -1;
    ASSERT_TRUE(editUvs(mesh, {4, 5, 6, 7}, mirror));  // one shell reversed
    UvLayout layout;
    layout.rotate = rotate;
    // Two percent spacing keeps a gap between shells; expectPacked checks that they still fit the
    // square.
    layout.percentSpace = 2;
    ASSERT_TRUE(layoutUvs(mesh, allIds(6), layout));
    ASSERT_TRUE(validate(mesh));
    expectPacked(mesh, "rotate mode " + std::to_string(static_cast<int>(rotate)));
    // The mirrored shell from scaleU = -1 must come out of layout unflipped, in every rotate mode.
    EXPECT_EQ(measureUvDistortion(mesh).flipped, 0) << "reversed shells are flipped back";
  }
}

TEST(UvLayout, ModesFillTheirRegionAndBadSpacingIsRefused) {
  struct Case {
    UvLayoutMode mode;
    UvScaleMode scale;
    double maxU, maxV;  // extent of the result
  };
  // Six unit shells under uniform scale: along U they sit six in a row at size 1/6, giving extent
  // 1 by 1/6. As tiles they sit three across and two up at size 1/3, giving extent 1 by 2/3.
  // Stretch fills the square.
  const Case cases[] = {{UvLayoutMode::alongU, UvScaleMode::uniform, 1.0, 1.0 / 6},
                        {UvLayoutMode::square, UvScaleMode::stretch, 1.0, 1.0},
                        {UvLayoutMode::tile, UvScaleMode::uniform, 1.0, 2.0 / 3}};
  for (const Case& c : cases) {
    Mesh mesh = cubeMesh();
    ASSERT_TRUE(unitizeUvs(mesh, allIds(6)));
    UvLayout layout;
    layout.mode = c.mode;
    layout.scale = c.scale;
    // Zero spacing lets the extents be compared exactly with the expected values.
    layout.percentSpace = 0;
    ASSERT_TRUE(layoutUvs(mesh, allIds(6), layout));
    double maxU = 0, maxV = 0;
    for (const Box& b : shellBoxes(mesh)) maxU = std::max(maxU, b.maxU), maxV = std::max(maxV, b.maxV);
    EXPECT_NEAR(maxU, c.maxU, 1e-5) << static_cast<int>(c.mode);
    EXPECT_NEAR(maxV, c.maxV, 1e-5) << static_cast<int>(c.mode);
    expectPacked(mesh, "mode " + std::to_string(static_cast<int>(c.mode)));
  }
  Mesh mesh = cubeMesh();
  const UvSet before = currentUvs(mesh);
  UvLayout layout;
  // Fifty is outside the accepted range of at least 0 and below 50.
  layout.percentSpace = 50;
  std::string error;
  EXPECT_FALSE(layoutUvs(mesh, {0}, layout, "", &error));
  EXPECT_EQ(error, "the space between shells must be at least 0 and less than 50 percent");
  EXPECT_EQ(currentUvs(mesh).u, before.u);
}

TEST(UvLayout, GivesShellsOneTexelDensity) {
  Mesh mesh = planeMesh(4, 1);
  // Unitizing here gives every quad the same full unit-square map, with an equal share of the
  // plane's surface.
  ASSERT_TRUE(unitizeUvs(mesh, allIds(4)));  // four equal quads, each as large as the whole square
  UvEdit shrink;
  shrink.scaleU = shrink.scaleV = 0.1;
  ASSERT_TRUE(editUvs(mesh, {0, 1, 2, 3}, shrink));
  // All four shells were shrunk alike. Layout must then give equal widths, and each box stays
  // square because each shell was square before.
  ASSERT_TRUE(layoutUvs(mesh, allIds(4), UvLayout{}));
  const std::vector<Box> boxes = shellBoxes(mesh);
  ASSERT_EQ(boxes.size(), 4u);
  for (const Box& b : boxes) {
    EXPECT_NEAR(b.maxU - b.minU, boxes[0].maxU - boxes[0].minU, 1e-5);
    EXPECT_NEAR(b.maxV - b.minV, b.maxU - b.minU, 1e-5);
  }
}

}  // namespace
}  // namespace loom::mesh
