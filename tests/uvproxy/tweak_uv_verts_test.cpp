// ktTweakUVVerts on the proxies of planes whose UVs lie on a grid (U in fifths, V 0 and 1): each operation
// and their fixed order, read back as the meshes' UVs through the live link, in centimetres and in
// millimetres; several proxies at once, each about its own centre; undo and redo; the refusals.

#include "uvproxy_fixture.h"

namespace {

struct Uv {
  double u, v;
};

struct TweakCase {
  const char* name;
  std::string flags;
  std::vector<int> selected;  // UV ids, on both planes
  // The UV a selected UV becomes, given the centre and the corners of the selection's box (per plane).
  std::function<Uv(Uv uv, Uv centre, Uv low, Uv high)> expected;
};

void PrintTo(const TweakCase& c, std::ostream* os) { *os << c.name; }

const std::vector<TweakCase>& tweakCases() {
  static const std::vector<TweakCase> cases = {
      // A quarter turn about the y axis takes U towards -V: (u, v) -> (c.u + (v - c.v), c.v - (u - c.u)).
      {"Rotate90", "-r 90", {0, 1, 6, 7},
       [](Uv p, Uv c, Uv, Uv) { return Uv{c.u + (p.v - c.v), c.v - (p.u - c.u)}; }},
      {"FlipU", "-f \"U\"", {1, 2, 3}, [](Uv p, Uv c, Uv, Uv) { return Uv{2 * c.u - p.u, p.v}; }},
      {"FlipV", "-f \"V\"", {1, 7, 8}, [](Uv p, Uv c, Uv, Uv) { return Uv{p.u, 2 * c.v - p.v}; }},
      {"FlipCenterU", "-f \"centerU\"", {1, 2}, [](Uv p, Uv, Uv, Uv) { return Uv{1.0 - p.u, p.v}; }},
      {"FlipCenterV", "-f \"centerV\"", {1, 7}, [](Uv p, Uv, Uv, Uv) { return Uv{p.u, 1.0 - p.v}; }},
      {"SnapUp", "-sn \"up\"", {1, 8}, [](Uv p, Uv, Uv, Uv high) { return Uv{p.u, high.v}; }},
      {"SnapDown", "-sn \"down\"", {1, 8}, [](Uv p, Uv, Uv low, Uv) { return Uv{p.u, low.v}; }},
      {"SnapLeft", "-sn \"left\"", {1, 9}, [](Uv p, Uv, Uv low, Uv) { return Uv{low.u, p.v}; }},
      {"SnapRight", "-sn \"right\"", {1, 9}, [](Uv p, Uv, Uv, Uv high) { return Uv{high.u, p.v}; }},
      {"SnapDownAverage", "-sn \"downAverage\"", {1, 8}, [](Uv p, Uv c, Uv, Uv) { return Uv{p.u, c.v}; }},
      // The snap takes the centre from before the rotation.
      {"RotatedThenLeftAverage", "-r 90 -sn \"leftAverage\"", {1, 2, 7}, [](Uv p, Uv c, Uv, Uv) { return Uv{c.u, c.v - (p.u - c.u)}; }},
      {"FullDown", "-s \"fullDown\"", {0, 11}, [](Uv p, Uv, Uv, Uv) { return Uv{0.5 + p.u / 2, 0.5 + p.v / 2}; }},
      {"FullUp", "-s \"fullUp\"", {4, 10}, [](Uv p, Uv, Uv, Uv) { return Uv{1 + (p.u - 1) * 2, 1 + (p.v - 1) * 2}; }},
      {"TopUp", "-s \"topUp\"", {0, 6}, [](Uv p, Uv, Uv, Uv) { return Uv{p.u, 1 + (p.v - 1) * 2}; }},
      {"TopDown", "-s \"topDown\"", {0, 6}, [](Uv p, Uv, Uv, Uv) { return Uv{p.u, 1 + (p.v - 1) / 2}; }},
      {"LeftUp", "-s \"leftUp\"", {2, 8}, [](Uv p, Uv, Uv, Uv) { return Uv{1 + (p.u - 1) * 2, p.v}; }},
      {"LeftDown", "-s \"leftDown\"", {2, 8}, [](Uv p, Uv, Uv, Uv) { return Uv{1 + (p.u - 1) / 2, p.v}; }},
      {"MoveZ", "-max \"z\" -m 0.25", {3, 4}, [](Uv p, Uv, Uv, Uv) { return Uv{p.u, p.v + 0.25}; }},
      {"MoveX", "-max \"x\" -m -0.5", {3, 4}, [](Uv p, Uv, Uv, Uv) { return Uv{p.u - 0.5, p.v}; }},
      {"MoveWithoutAxis", "-m 0.25", {3, 4}, [](Uv p, Uv, Uv, Uv) { return p; }},
      {"UnknownValues", "-f \"W\" -sn \"middle\" -s \"huge\" -max \"w\" -m 1", {3}, [](Uv p, Uv, Uv, Uv) { return p; }},
      {"NoFlags", "", {2, 3}, [](Uv p, Uv, Uv, Uv) { return p; }},
  };
  return cases;
}

struct UnitCase {
  const char* unit;
  double cmPerUnit;
};

class TweakUvVertsTest : public UvProxyTest,
                         public ::testing::WithParamInterface<std::tuple<TweakCase, UnitCase>> {
 protected:
  // A plane 5 by 1 with history and a live link: UV i + 6 j lies at (i / 5, j).
  static std::string linkedPlane(const std::string& name, std::string& proxy) {
    setUp("polyPlane -n " + name + " -w 5 -h 1 -sx 5 -sy 1");
    setUp("select -r " + name);
    EXPECT_TRUE(run("addUVNodeMessageCmd")) << lastError();
    proxy = newestLinkedProxy();
    return name;
  }
};

std::string tweakName(const ::testing::TestParamInfo<std::tuple<TweakCase, UnitCase>>& row) {
  return std::string(std::get<0>(row.param).name) + "_" + std::get<1>(row.param).unit;
}

}  // namespace

TEST_P(TweakUvVertsTest, SelectedUvsMoveAndUndoRedoReplay) {
  const TweakCase& c = std::get<0>(GetParam());
  setUp(std::string("currentUnit -l ") + std::get<1>(GetParam()).unit);
  std::string proxyA, proxyB;
  const std::string a = linkedPlane("a", proxyA);
  const std::string b = linkedPlane("b", proxyB);
  setUp("move -r 0 0 7 " + transformOf(proxyB));  // the second proxy stands elsewhere: V + 0.7
  const Uvs beforeA = uvsOf(a), beforeB = uvsOf(b);

  setUp("select -r" + vertices(proxyA, c.selected) + vertices(proxyB, c.selected));
  mustRun("ktTweakUVVerts " + c.flags);
  for (const auto& [mesh, before] : {std::make_pair(a, beforeA), std::make_pair(b, beforeB)}) {
    SCOPED_TRACE(mesh);
    Uv centre{0, 0}, low{1e9, 1e9}, high{-1e9, -1e9};
    for (int id : c.selected) {
      const std::size_t i = static_cast<std::size_t>(id);
      centre.u += before.u[i] / static_cast<double>(c.selected.size());
      centre.v += before.v[i] / static_cast<double>(c.selected.size());
      low = Uv{std::min(low.u, before.u[i]), std::min(low.v, before.v[i])};
      high = Uv{std::max(high.u, before.u[i]), std::max(high.v, before.v[i])};
    }
    Uvs expected = before;
    for (int id : c.selected) {
      const std::size_t i = static_cast<std::size_t>(id);
      const Uv moved = c.expected({before.u[i], before.v[i]}, centre, low, high);
      expected.u[i] = moved.u;
      expected.v[i] = moved.v;
    }
    expectUvsNear(uvsOf(mesh), expected, 1e-5);
  }
  const Uvs afterA = uvsOf(a);
  mustRun("undo");
  expectUvsNear(uvsOf(a), beforeA);
  expectUvsNear(uvsOf(b), beforeB);
  mustRun("redo");
  expectUvsNear(uvsOf(a), afterA);
  EXPECT_TRUE(errors().empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Operations, TweakUvVertsTest,
                         ::testing::Combine(::testing::ValuesIn(tweakCases()),
                                            ::testing::Values(UnitCase{"cm", 1.0}, UnitCase{"mm", 0.1})),
                         tweakName);

// Nothing selected, or objects and faces without vertices: the command fails with no message of its own
// (the host names the failure) and moves nothing.
TEST_F(UvProxyTest, TweakWithoutSelectedVerticesFailsSilently) {
  setUp("polyPlane -n p -sx 1 -sy 1");
  MPointArray before;
  MFnMesh(pathOf("p")).getPoints(before);
  for (const std::string& selection : {std::string("select -cl"), std::string("select -r p"), std::string("select -r p.f[0]")}) {
    loom::clearMessages();
    setUp(selection);
    EXPECT_FALSE(run("ktTweakUVVerts -m 1 -max \"x\"")) << selection;
    EXPECT_EQ(errors(), std::vector<std::string>{"line 1: ktTweakUVVerts: the command failed"}) << selection;
  }
  MPointArray after;
  MFnMesh(pathOf("p")).getPoints(after);
  for (unsigned int i = 0; i < before.length(); ++i) EXPECT_EQ(after[i], before[i]) << i;
}
