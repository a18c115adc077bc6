#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_edits.h"
#include "mesh/uv_joins.h"
#include "mesh/uv_shells.h"
#include "mesh/validity.h"
#include "test_shapes.h"

namespace loom::mesh {
namespace {

using ::testing::ElementsAre;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// The cube's faces (front, top, back, bottom, right, left) unfolded into a cross: a strip of four faces up
// the middle and one arm on each side of the front face.
class CrossCube : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh = testing::cube();
    std::string error;
    ASSERT_TRUE(mesh.setUvs("", {0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f, 0.375f, 0.625f,
                                 0.875f, 0.875f, 0.125f, 0.125f},
                            {0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1, 1, 0, 0.25f, 0, 0.25f}, &error))
        << error;
    ASSERT_TRUE(mesh.assignUvs("", {0, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 9, 8, 1, 10, 11, 3, 12, 0, 2, 13},
                               &error))
        << error;
  }

  // The back face takes copies (14, 15) of the UVs it shared with the top face: the strip is cut in two.
  void cutTheStrip() {
    std::vector<float> u = mesh.uvSet(0).u, v = mesh.uvSet(0).v;
    u.insert(u.end(), {0.375f, 0.625f});
    v.insert(v.end(), {0.5f, 0.5f});
    ASSERT_TRUE(mesh.setUvs("", u, v));
    const int back[] = {14, 15, 7, 6};
    ASSERT_TRUE(mesh.assignFaceUvs("", 2, back));
  }

  int countBorders() const {
    int n = 0;
    for (std::uint8_t b : uvBorderEdges(mesh, 0)) n += b;
    return n;
  }

  Mesh mesh;
};

TEST_F(CrossCube, SixFacesMakeOneShell) {
  EXPECT_EQ(mesh.currentUvSet(), "map1");
  const UvShells shells = uvShells(mesh, 0);
  EXPECT_EQ(shells.count, 1);
  EXPECT_THAT(shells.shellOfFace, ElementsAre(0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(validate(mesh));
}

TEST_F(CrossCube, SeamsAreTheEdgesNotSharedInUvSpace) {
  // Five edges are shared in the cross (front-top, top-back, back-bottom, front-right, front-left).
  EXPECT_EQ(countBorders(), 7);
  const std::vector<std::uint8_t> borders = uvBorderEdges(mesh, 0);
  EXPECT_FALSE(borders[static_cast<std::size_t>(mesh.findEdge(2, 3))]) << "front-top";
  EXPECT_TRUE(borders[static_cast<std::size_t>(mesh.findEdge(0, 1))]) << "front-bottom: the cross's two ends";
}

TEST_F(CrossCube, CuttingTheStripMakesTwoShells) {
  ASSERT_NO_FATAL_FAILURE(cutTheStrip());

  const UvShells shells = uvShells(mesh, 0);
  EXPECT_EQ(shells.count, 2);
  EXPECT_THAT(shells.shellOfFace, ElementsAre(0, 0, 1, 1, 0, 0));
  EXPECT_EQ(shells.shellOfUv[4], 0) << "left behind with the top face";
  EXPECT_EQ(shells.shellOfUv[14], 1);
  EXPECT_EQ(countBorders(), 8);
  EXPECT_TRUE(validate(mesh));
}

TEST_F(CrossCube, UnusedUvsAndUnmappedFaces) {
  ASSERT_TRUE(mesh.assignFaceUvs("", 4, nullptr));  // the right arm loses its UVs; 10 and 11 are unused
  const UvShells shells = uvShells(mesh, 0);
  EXPECT_EQ(shells.count, 3) << "each unused UV is a shell of its own";
  EXPECT_EQ(shells.shellOfFace[4], -1);
  EXPECT_EQ(shells.shellOfUv[10], 1);
  EXPECT_EQ(shells.shellOfUv[12], 0);
  // An edge between a mapped and an unmapped face is a border: front-right joins the three the right face
  // already had.
  EXPECT_EQ(countBorders(), 8);
  EXPECT_TRUE(validate(mesh));
}

// Commands on one shell find it by walking out from its UVs: what they find must be the whole numbering's
// shell, members, faces and order, whichever UVs they start from (an unused UV is a shell of its own).
TEST_F(CrossCube, ShellsFoundFromSomeUvsAreThoseOfTheWholeNumbering) {
  ASSERT_NO_FATAL_FAILURE(cutTheStrip());
  ASSERT_TRUE(mesh.assignFaceUvs("", 4, nullptr));  // the right arm unmapped: 10 and 11 unused
  const UvShells whole = uvShells(mesh, 0);
  ASSERT_EQ(whole.count, 4);

  const struct {
    std::vector<int> given;
    std::vector<int> lowest;  // of each shell found, in the order the UVs given reach them
  } cases[] = {{{14}, {6}}, {{4}, {0}}, {{10}, {10}}, {{15, 0, 11, 14, 3}, {6, 0, 11}}, {{}, {}}};
  for (const auto& c : cases) {
    const std::string name = ::testing::PrintToString(c.given);
    const UvShellsFound found = uvShellsOf(mesh, 0, c.given);
    EXPECT_EQ(found.lowestUv, c.lowest) << name;
    ASSERT_EQ(found.uvs.size(), found.lowestUv.size()) << name;
    ASSERT_EQ(found.faces.size(), found.lowestUv.size()) << name;
    for (std::size_t s = 0; s < found.lowestUv.size(); ++s) {
      const int shell = whole.shellOfUv[static_cast<std::size_t>(found.lowestUv[s])];
      std::vector<int> uvs, faces;
      for (int id = 0; id < static_cast<int>(whole.shellOfUv.size()); ++id)
        if (whole.shellOfUv[static_cast<std::size_t>(id)] == shell) uvs.push_back(id);
      for (int f = 0; f < mesh.numFaces(); ++f)
        if (whole.shellOfFace[static_cast<std::size_t>(f)] == shell) faces.push_back(f);
      EXPECT_EQ(found.uvs[s], uvs) << name << " shell " << s;
      EXPECT_EQ(found.faces[s], faces) << name << " shell " << s;
    }
    // Each UV answers the shell whose members hold it, or none.
    for (int id = 0; id < static_cast<int>(found.shellOfUv.size()); ++id) {
      int holder = -1;
      for (std::size_t s = 0; s < found.uvs.size(); ++s)
        for (int member : found.uvs[s])
          if (member == id) holder = static_cast<int>(s);
      EXPECT_EQ(found.shellOfUv[static_cast<std::size_t>(id)], holder) << name << " UV " << id;
    }
  }
}

TEST_F(CrossCube, BadInputIsRefusedAndChangesNothing) {
  const UvSet before = mesh.uvSet(0);
  const auto version = mesh.attributeVersion();
  std::string error;
  const int outOfRange[] = {0, 1, 2, 99};
  const int negative[] = {0, 1, -1, 2};
  // The set renumbered without its last UV: every id must then be below 13, and the values finite.
  const std::vector<float> u(before.u.begin(), before.u.end() - 1), v(before.v.begin(), before.v.end() - 1);
  std::vector<float> notFinite = u;
  notFinite[5] = std::numeric_limits<float>::quiet_NaN();
  const std::vector<int> ids = before.faceVertexUvs;  // uses UV 13
  std::vector<int> pastTheEnd = ids;
  pastTheEnd[2] = 14;
  std::vector<int> partlyMapped = ids;
  partlyMapped[0] = -1;
  std::vector<int> renumbered = ids;
  for (int& id : renumbered) id = id == 13 ? 12 : id;
  struct Case {
    const char* name;
    bool refused;
  } cases[] = {
      {"u and v of different lengths", !mesh.setUvs("", {0.0f}, {0.0f, 1.0f}, &error)},
      {"fewer UVs than the faces use", !mesh.setUvs("", {0.0f}, {0.0f}, &error)},
      {"unknown set", !mesh.setUvs("nope", {}, {}, &error)},
      {"one id per face-vertex", !mesh.assignUvs("", {0, 1, 2}, &error)},
      {"partly mapped face",
       !mesh.assignUvs("", {-1, 1, 3, 2, 2, 3, 5, 4, 4, 5, 7, 6, 6, 7, 9, 8, 1, 10, 11, 3, 12, 0, 2, 13}, &error)},
      {"face UV out of range", !mesh.assignFaceUvs("", 0, outOfRange, &error)},
      {"negative face UV", !mesh.assignFaceUvs("", 0, negative, &error)},
      {"face out of range", !mesh.assignFaceUvs("", 6, nullptr, &error)},
      {"UV id past the UVs", !mesh.assignUvs("", pastTheEnd, &error)},
      {"UV not finite", !mesh.setUvs("", notFinite, v, &error)},
      {"replaced: ids past the new UVs", !mesh.replaceUvs("", u, v, ids, &error)},
      {"replaced: UV not finite", !mesh.replaceUvs("", u, notFinite, renumbered, &error)},
      {"replaced: partly mapped face", !mesh.replaceUvs("", u, v, partlyMapped, &error)},
      {"replaced: u and v of different lengths", !mesh.replaceUvs("", u, before.v, renumbered, &error)},
      // An edit's write checks the faces it says it wrote, and refuses what they hold as the others do.
      {"edited: ids past the new UVs on a face written", [&] {
         std::vector<int> given = pastTheEnd;
         return !mesh.writeEditedUvs(0, before.u, before.v, &given, {0}, &error);
       }()},
      {"edited: a face written partly mapped", [&] {
         std::vector<int> given = partlyMapped;
         return !mesh.writeEditedUvs(0, u, v, &given, {0, 3}, &error);
       }()},
      {"edited: one id per face-vertex", [&] {
         std::vector<int> given = {0, 1, 2};
         return !mesh.writeEditedUvs(0, u, v, &given, {}, &error);
       }()},
      {"edited: fewer UVs than the ids left use", !mesh.writeEditedUvs(0, u, v, nullptr, {}, &error)},
      {"edited: u and v of different lengths", !mesh.writeEditedUvs(0, u, before.v, nullptr, {}, &error)},
      {"edited: no such set", !mesh.writeEditedUvs(1, before.u, before.v, nullptr, {}, &error)},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.refused) << c.name;
  EXPECT_EQ(mesh.uvSet(0).u, before.u);
  EXPECT_EQ(mesh.uvSet(0).faceVertexUvs, before.faceVertexUvs);
  EXPECT_EQ(mesh.attributeVersion(), version);

  ASSERT_TRUE(mesh.replaceUvs("", u, v, renumbered, &error)) << error;
  EXPECT_EQ(mesh.uvSet(0).numUvs(), 13);
  EXPECT_EQ(mesh.uvSet(0).faceVertexUvs, renumbered);
  EXPECT_TRUE(validate(mesh));
}

void expectSameUses(const Mesh& mesh, const char* which) {
  for (int s = 0; s < mesh.numUvSets(); ++s) {
    SCOPED_TRACE(std::string(which) + ", set " + mesh.uvSet(s).name);
    const UvUses& kept = mesh.uvUses(s);
    const UvUses fresh = deriveUvUses(mesh, s);
    EXPECT_EQ(kept.offsets, fresh.offsets);
    EXPECT_EQ(kept.faces, fresh.faces);
    const UvJoins& keptJoins = mesh.uvJoins(s);
    const UvJoins freshJoins = deriveUvJoins(mesh, s);
    EXPECT_EQ(keptJoins.joinedEdges, freshJoins.joinedEdges);
    EXPECT_EQ(keptJoins.pinchedVertices, freshJoins.pinchedVertices);
    EXPECT_EQ(keptJoins.pinched, freshJoins.pinched);
  }
}

// The same mesh built anew: it shares nothing with the one it is built from.
Mesh rebuiltFrom(const Mesh& from) {
  Mesh out;
  std::string error;
  EXPECT_TRUE(Mesh::build(from.points(), from.counts(), from.connects(), out, error)) << error;
  for (int s = 0; s < from.numUvSets(); ++s) {
    const UvSet& set = from.uvSet(s);
    EXPECT_TRUE(out.createUvSet(set.name));
    EXPECT_TRUE(out.setUvs(set.name, set.u, set.v));
    if (!set.faceVertexUvs.empty()) {
      EXPECT_TRUE(out.assignUvs(set.name, set.faceVertexUvs));
    }
  }
  EXPECT_TRUE(out.setCurrentUvSet(from.currentUvSet()));
  return out;
}

// The UV uses and joins a mesh keeps are shared by its copies: what one derives the other reads, and an
// edit of either leaves neither reading any that no longer hold. Each edit runs on the mesh whose copy
// derived them, on the copy itself, and on a mesh that no copy shares them with (whose edits empty them in
// place).
TEST_F(CrossCube, KeptUvUsesEqualAFreshDerivationAfterEveryEditOfEitherCopy) {
  ASSERT_TRUE(mesh.createUvSet("second"));
  ASSERT_TRUE(mesh.setUvs("second", {0, 1, 1, 0}, {0, 0, 1, 1}));
  std::vector<int> quads(24);
  for (int c = 0; c < 24; ++c) quads[at(c)] = c % 4;
  ASSERT_TRUE(mesh.assignUvs("second", quads));
  const int back[] = {6, 7, 9, 8};
  const struct {
    const char* name;
    std::function<bool(Mesh&)> edit;
  } edits[] = {
      {"UVs moved, the count kept", [](Mesh& m) { return m.setUvs("", std::vector<float>(14, 0.5f), std::vector<float>(14, 0.25f)); }},
      {"UVs added", [](Mesh& m) { return m.setUvs("", std::vector<float>(16, 0.5f), std::vector<float>(16, 0.25f)); }},
      {"some UVs moved", [](Mesh& m) { return m.moveUvs("", {3, 0}, {0.1f, 0.2f}, {0.3f, 0.4f}); }},
      {"ids assigned", [](Mesh& m) {
         std::vector<int> ids = m.uvSet(0).faceVertexUvs;
         std::swap(ids[0], ids[6]);  // between the front face and the top one
         return m.assignUvs("", ids);
       }},
      {"ids and UVs replaced", [](Mesh& m) {
         std::vector<int> ids(24);
         for (int c = 0; c < 24; ++c) ids[at(c)] = c;
         return m.replaceUvs("", std::vector<float>(24, 0.5f), std::vector<float>(24, 0.5f), ids);
       }},
      {"a face given other ids", [&](Mesh& m) { return m.assignFaceUvs("", 2, back); }},
      {"a face given other ids by an edit", [&](Mesh& m) {
         std::vector<int> ids = m.uvSet(0).faceVertexUvs;
         std::copy(back, back + 4, ids.begin() + m.faceOffset(2));
         return m.writeEditedUvs(0, m.uvSet(0).u, m.uvSet(0).v, &ids, {2});
       }},
      {"UVs added by an edit, the ids kept", [](Mesh& m) {
         return m.writeEditedUvs(0, std::vector<float>(16, 0.5f), std::vector<float>(16, 0.25f), nullptr, {});
       }},
      {"a face unmapped", [](Mesh& m) { return m.assignFaceUvs("", 2, nullptr); }},
      {"ids of the second set", [](Mesh& m) {
         std::vector<int> ids = m.uvSet(1).faceVertexUvs;
         std::fill(ids.begin(), ids.begin() + 4, 3);  // the first face on one UV alone
         return m.assignUvs("second", ids);
       }},
      {"the first set deleted", [](Mesh& m) { return m.deleteUvSet("map1"); }},
      {"a set made", [](Mesh& m) { return m.createUvSet("third"); }},
      {"a face deleted", [](Mesh& m) { return deleteFaces(m, {1}); }},
  };
  for (const auto& edit : edits)
    for (const bool onTheCopy : {false, true}) {
      SCOPED_TRACE(std::string(edit.name) + (onTheCopy ? ", on the copy" : ", on the mesh"));
      Mesh original = mesh;
      const Mesh copy = original;
      for (int s = 0; s < copy.numUvSets(); ++s) copy.uvUses(s), copy.uvJoins(s);  // derived by the copy, seen by both
      Mesh edited = onTheCopy ? copy : original;
      Mesh& target = onTheCopy ? edited : original;
      ASSERT_TRUE(edit.edit(target));
      expectSameUses(target, "the edited mesh");
      expectSameUses(copy, "the copy");
      expectSameUses(mesh, "the mesh they were copied from");
    }
  for (const auto& edit : edits) {
    SCOPED_TRACE(std::string(edit.name) + ", on a mesh no copy shares");
    Mesh alone = rebuiltFrom(mesh);
    for (int s = 0; s < alone.numUvSets(); ++s) alone.uvUses(s), alone.uvJoins(s);
    ASSERT_TRUE(edit.edit(alone));
    expectSameUses(alone, "the edited mesh");
  }
}

TEST(UvIdChecks, EveryPartlyMappedFaceAndEveryIdOutOfRangeIsRefusedWherever) {
  // 30 quads, every third unmapped, so that faces change from mapped to unmapped all along the corners:
  // a single wrong corner is refused wherever it lies, in a face's middle or at its ends, at the first
  // face or the last.
  Mesh mesh = testing::grid(6, 5);
  const int corners = static_cast<int>(mesh.connects().size());
  std::vector<float> u(at(corners), 0.5f), v(at(corners), 0.5f);
  std::vector<int> ids(at(corners));
  for (int c = 0; c < corners; ++c) ids[at(c)] = (c / 4) % 3 == 1 ? -1 : c;
  std::string error;
  ASSERT_TRUE(mesh.setUvs("", u, v, &error)) << error;
  ASSERT_TRUE(mesh.assignUvs("", ids, &error)) << error;
  ASSERT_TRUE(mesh.replaceUvs("", u, v, ids, &error)) << error;
  for (int c = 0; c < corners; ++c) {
    std::vector<int> partly = ids;
    partly[at(c)] = partly[at(c)] < 0 ? 0 : -1;
    EXPECT_FALSE(mesh.assignUvs("", partly, &error)) << "corner " << c;
    EXPECT_FALSE(mesh.replaceUvs("", u, v, partly, &error)) << "corner " << c;
    for (int wrong : {corners, -2}) {
      std::vector<int> outside = ids;
      outside[at(c)] = wrong;
      EXPECT_FALSE(mesh.assignUvs("", outside, &error)) << "corner " << c << ", id " << wrong;
    }
    std::vector<float> notFinite = u;
    notFinite[at(c)] = c % 2 ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(mesh.setUvs("", u, notFinite, &error)) << "UV " << c;
  }
  EXPECT_EQ(mesh.uvSet(0).faceVertexUvs, ids);
}

TEST(UvShellsOfPrimitives, CountsAndSeams) {
  struct Case {
    const char* name;
    Mesh mesh;
    int shells;
  } cases[] = {
      {"sphere", testing::sphere(), 1},
      {"cylinder: side and two caps", testing::cylinder(), 3},
      {"torus", testing::torus(), 1},
  };
  for (const Case& c : cases) {
    const UvShells shells = uvShells(c.mesh, 0);
    EXPECT_EQ(shells.count, c.shells) << c.name;
    // Every face is mapped, so a face and each of its UVs are in one shell.
    for (int f = 0; f < c.mesh.numFaces(); ++f)
      for (int k = 0; k < c.mesh.faceVertexCount(f); ++k)
        EXPECT_EQ(shells.shellOfUv[static_cast<std::size_t>(c.mesh.faceVertexUv(0, c.mesh.faceOffset(f) + k))],
                  shells.shellOfFace[static_cast<std::size_t>(f)])
            << c.name;
  }
  // The cylinder's caps are cut from its side all round: each cap edge is a map border.
  const Mesh cylinder = testing::cylinder();
  const std::vector<std::uint8_t> borders = uvBorderEdges(cylinder, 0);
  for (int f = cylinder.numFaces() - 2; f < cylinder.numFaces(); ++f)
    for (int e : cylinder.faceEdges(f)) EXPECT_TRUE(borders[static_cast<std::size_t>(e)]) << "cap edge " << e;
}

TEST(UvSets, NamedSetsAndTheCurrentOne) {
  Mesh mesh = testing::grid(1, 1);
  EXPECT_EQ(mesh.numUvSets(), 0);
  EXPECT_EQ(mesh.currentUvSet(), "");
  EXPECT_EQ(mesh.findUvSet(""), -1);

  ASSERT_TRUE(mesh.setUvs("", {0, 1, 1, 0}, {0, 0, 1, 1}));
  EXPECT_EQ(mesh.currentUvSet(), "map1") << "UVs given to a mesh with no set go to map1";
  ASSERT_TRUE(mesh.createUvSet("second"));
  EXPECT_EQ(mesh.currentUvSet(), "map1");
  std::string error;
  EXPECT_FALSE(mesh.createUvSet("second", &error));
  EXPECT_NE(error.find("exists"), std::string::npos);
  EXPECT_FALSE(mesh.createUvSet("", &error));

  ASSERT_TRUE(mesh.setCurrentUvSet("second"));
  EXPECT_EQ(mesh.findUvSet(""), 1);
  EXPECT_FALSE(mesh.setCurrentUvSet("third", &error));
  EXPECT_EQ(mesh.currentUvSet(), "second");

  ASSERT_TRUE(mesh.renameUvSet("second", "detail"));
  EXPECT_EQ(mesh.currentUvSet(), "detail") << "renaming the current set keeps it current";
  EXPECT_FALSE(mesh.renameUvSet("detail", "map1", &error));

  ASSERT_TRUE(mesh.deleteUvSet("detail"));
  EXPECT_EQ(mesh.currentUvSet(), "map1") << "deleting the current set falls back to the first";
  ASSERT_TRUE(mesh.deleteUvSet("map1"));
  EXPECT_EQ(mesh.currentUvSet(), "");
  EXPECT_FALSE(mesh.deleteUvSet("map1", &error));
  EXPECT_TRUE(validate(mesh));
}

}  // namespace
}  // namespace loom::mesh
