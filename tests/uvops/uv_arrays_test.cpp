#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "mesh/uvops/uv_arrays.h"
#include "mesh/validity.h"
#include "uv_fixtures.h"

namespace loom::mesh::uvops_detail {
namespace {

// Removing orphans keeps every other UV in its order and closes up the ids over the removed ones, wherever
// the lowest removed id lies (only ids above it move), and removes nothing a face still uses.
TEST(UvArrays, RemovingOrphansKeepsTheOrderOfTheRestWhereverTheLowestRemovedLies) {
  // Six UVs, u = id; corners of two quads and an unmapped triangle.
  const std::vector<int> corners = {0, 2, 3, 5, 2, 3, 5, 0, -1, -1, -1};
  const struct {
    const char* name;
    std::vector<int> candidates;
    std::vector<int> map;  // old id to new, -1 for removed
  } kCases[] = {
      {"none", {}, {0, 1, 2, 3, 4, 5}},
      {"all still used", {0, 5, 3, 3}, {0, 1, 2, 3, 4, 5}},
      {"lowest first", {1, 4, 0}, {0, -1, 1, 2, -1, 3}},
      {"a lone middle one", {4}, {0, 1, 2, 3, -1, 4}},
      {"repeated and out of range", {-1, 4, 6, 1, 4, 100}, {0, -1, 1, 2, -1, 3}},
  };
  for (const auto& c : kCases) {
    UvArrays arrays;
    arrays.set = 0;
    for (int id = 0; id < 6; ++id) arrays.addUv(id, 10.0 * id);
    arrays.corners = corners;
    std::vector<int> map;
    removeOrphanUvs(arrays, c.candidates, &map);
    EXPECT_EQ(map, c.map) << c.name;
    std::vector<double> u;
    for (int id = 0; id < 6; ++id)
      if (c.map[static_cast<std::size_t>(id)] >= 0) u.push_back(id);
    EXPECT_EQ(std::vector<double>(arrays.u.begin(), arrays.u.end()), u) << c.name;
    ASSERT_EQ(arrays.v.size(), u.size()) << c.name;
    for (std::size_t k = 0; k < u.size(); ++k) EXPECT_EQ(arrays.v[k], 10.0 * u[k]) << c.name;
    for (std::size_t k = 0; k < corners.size(); ++k)
      EXPECT_EQ(arrays.corners[k], corners[k] < 0 ? -1 : c.map[static_cast<std::size_t>(corners[k])])
          << c.name << " corner " << k;
  }
}

// Renumbering through the table of ids after a drop reaches every corner whose id lies at or above the
// lowest dropped one, wherever it falls among the corners (a block of them is passed over only when it
// holds none), copies the others as they are, and tells a corner whose id was dropped.
TEST(UvArrays, RenumberingReachesEveryCornerAtOrAboveTheLowestDroppedId) {
  const int count = 40;
  const auto ids = [](int n, std::function<int(int)> at) {
    std::vector<int> v;
    for (int c = 0; c < n; ++c) v.push_back(at(c));
    return v;
  };
  const auto only = [](int n, int c0, int id, int rest) {
    std::vector<int> v(static_cast<std::size_t>(n), rest);
    v[static_cast<std::size_t>(c0)] = id;
    return v;
  };
  const struct {
    const char* name;
    std::vector<int> corners;
    std::vector<int> dropped;
    bool lost;
  } kCases[] = {
      {"every id, lowest dropped 0", ids(53, [](int c) { return c % count; }), {0, 7, 8, 30}, true},
      {"ids below the dropped ones only", ids(48, [](int c) { return c % 20 - 1; }), {25, 39}, false},
      {"one corner at the lowest, first of a block", only(48, 16, 25, 3), {25, 39}, true},
      {"one corner above it, last of a block", only(48, 31, 26, 24), {25, 39}, false},
      {"one corner above it, in the tail", only(50, 49, 39 - 1, 2), {25, 39}, false},
      {"a dropped id in the tail", only(35, 34, 39, 0), {25, 39}, true},
      {"fewer corners than a block", ids(9, [](int c) { return 4 * c; }), {5, 6}, false},
      {"unmapped corners among the moved", ids(40, [](int c) { return c % 3 ? 38 : -1; }), {2}, false},
  };
  for (const auto& c : kCases) {
    const std::vector<int, LeftUnset<int>> newId = idsAfterDropping(count, c.dropped);
    std::vector<int> expected;
    bool lost = false;
    for (int id : c.corners) {
      const auto first = c.dropped.begin(), last = c.dropped.end();
      const int below = static_cast<int>(std::lower_bound(first, last, id) - first);
      const bool dropped = std::binary_search(first, last, id);
      lost |= dropped;
      expected.push_back(id < 0 || dropped ? -1 : id - below);
    }
    ASSERT_EQ(lost, c.lost) << c.name;
    const int n = static_cast<int>(c.corners.size());
    std::vector<int> copied(c.corners.size(), -7), inPlace = c.corners;
    EXPECT_EQ(renumberIds(c.corners.data(), copied.data(), 0, n, newId.data() + 1, c.dropped.front()) < 0, lost)
        << c.name;
    EXPECT_EQ(copied, expected) << c.name;
    EXPECT_EQ(renumberIds(inPlace.data(), inPlace.data(), 0, n, newId.data() + 1, c.dropped.front()) < 0, lost)
        << c.name;
    EXPECT_EQ(inPlace, expected) << c.name;
  }
}

// Ids in a range, in any order, with repeats and -1 (an unmapped corner), come out distinct and ascending,
// whether they are few (sorted) or many (through a bit per id), up to the last id below the bound.
TEST(UvArrays, IdsBelowABoundComeOutDistinctAndAscendingHoweverMany) {
  const auto spread = [](int count, int bound, int step) {
    std::vector<int> ids;
    for (int k = 0; k < count; ++k) ids.push_back((k * step) % (bound + 1) - 1);  // -1 up to bound - 1
    return ids;
  };
  const struct {
    const char* name;
    std::vector<int> ids;
    int bound;
  } kCases[] = {
      {"none", {}, 10},
      {"a few, with -1", {5, -1, 3, 5, 0}, 10},
      {"many over a small range", spread(200, 70, 37), 70},
      {"many, reaching the last id of a word", spread(64, 128, 13), 128},
      {"many, all one id", std::vector<int>(40, 129), 130},
      {"many over a range too large for bits", spread(40, 100000, 7919), 100000},
  };
  for (const auto& c : kCases) {
    std::vector<int> expected = c.ids;
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(sortedUniqueBelow(c.ids, c.bound), expected) << c.name;
  }
}

// An operation's arrays are written back with only what it says it changed checked again: whatever it
// got wrong there, or in ids it said it only renumbered, is still refused with the mesh's own message, and
// the mesh is left as it was.
TEST(UvArrays, AWriteBackRefusesWhatTheOperationGotWrongAndLeavesTheMesh) {
  const Mesh original = testing::cubeMesh();
  const int count = original.uvSet(0).numUvs();
  const std::vector<int>& ids = original.uvSet(0).faceVertexUvs;
  // Face 0's corners, and a UV no corner of face 0 uses while another face does.
  const int c0 = original.faceOffset(0), n0 = original.faceVertexCount(0);
  int usedElsewhere = -1;
  for (int c = original.faceOffset(1); c < original.numFaceVertices() && usedElsewhere < 0; ++c)
    if (std::find(ids.begin() + c0, ids.begin() + c0 + n0, ids[static_cast<std::size_t>(c)]) ==
        ids.begin() + c0 + n0)
      usedElsewhere = ids[static_cast<std::size_t>(c)];
  ASSERT_GE(usedElsewhere, 0);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    std::function<void(UvArrays&)> edit;
    const char* error;  // nullptr: written
  } kCases[] = {
      {"a value moved beyond a float", [](UvArrays& a) { a.u[3] = 1e39, a.ids = UvArrays::Ids::kAsRead; },
       "UV 3 is not a finite number"},
      {"NaN on a new UV of a face written",
       [&](UvArrays& a) {
         for (int k = 0; k < n0; ++k) a.corners[static_cast<std::size_t>(c0 + k)] = a.addUv(0.5, k == 2 ? nan : 0.5);
         a.ids = UvArrays::Ids::kFacesWritten, a.facesWritten = {0};
       },
       "is not a finite number"},
      {"an id past the UVs on a face written",
       [&](UvArrays& a) {
         a.corners[static_cast<std::size_t>(c0 + 1)] = count;
         a.ids = UvArrays::Ids::kFacesWritten, a.facesWritten = {0};
       },
       "is out of range"},
      {"a face written mapped on some corners only",
       [&](UvArrays& a) {
         a.corners[static_cast<std::size_t>(c0)] = -1;
         a.ids = UvArrays::Ids::kFacesWritten, a.facesWritten = {0};
       },
       "mapped on some corners only"},
      {"a UV a face uses dropped as unused",
       [&](UvArrays& a) {
         a.ids = UvArrays::Ids::kFacesWritten;
         removeUnusedUvs(a, {usedElsewhere});
       },
       "mapped on some corners only"},
      {"face 0 given UVs of its own, its old ones dropped",
       [&](UvArrays& a) {
         std::vector<int> old(a.corners.begin() + c0, a.corners.begin() + c0 + n0);
         for (int k = 0; k < n0; ++k) a.corners[static_cast<std::size_t>(c0 + k)] = a.addUv(k, 2.0);
         a.ids = UvArrays::Ids::kFacesWritten, a.facesWritten = {0};
         removeOrphanUvs(a, old);
       },
       nullptr},
  };
  for (const auto& c : kCases) {
    Mesh mesh = original;
    UvArrays arrays = readUvArrays(mesh, 0);
    c.edit(arrays);
    std::string error;
    const bool written = writeUvArrays(mesh, std::move(arrays), &error);
    EXPECT_EQ(written, c.error == nullptr) << c.name;
    if (c.error) {
      EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
      EXPECT_EQ(mesh.uvSet(0).u, original.uvSet(0).u) << c.name;
      EXPECT_EQ(mesh.uvSet(0).v, original.uvSet(0).v) << c.name;
      EXPECT_EQ(mesh.uvSet(0).faceVertexUvs, original.uvSet(0).faceVertexUvs) << c.name;
      EXPECT_EQ(mesh.attributeVersion(), original.attributeVersion()) << c.name;
    } else {
      EXPECT_TRUE(validate(mesh)) << c.name;
      EXPECT_EQ(mesh.uvSet(0).u[static_cast<std::size_t>(mesh.uvSet(0).faceVertexUvs[static_cast<std::size_t>(c0 + 1)])],
                1.0f)
          << c.name;
    }
  }
}

}  // namespace
}  // namespace loom::mesh::uvops_detail
