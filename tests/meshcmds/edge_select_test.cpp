// ktSelectCmd: the border edges of the selected face regions, or every hard edge of the selected meshes,
// replace the selection in edge mode; undo gives back the selection as it was, hilite and mode included.

#include "meshcmds_fixture.h"

#include <maya/MSelectionMask.h>

namespace {

class EdgeSelectTest : public MeshCmdsTest {
 protected:
  // The edges of a closed path through the vertices, ascending.
  static std::vector<int> pathEdges(const std::string& mesh, const std::vector<int>& vertices) {
    std::vector<int> edges;
    for (std::size_t k = 0; k < vertices.size(); ++k)
      edges.push_back(edgeBetween(mesh, vertices[k], vertices[(k + 1) % vertices.size()]));
    std::sort(edges.begin(), edges.end());
    return edges;
  }
  static void expectEdgeMode(const std::string& mesh) {
    EXPECT_EQ(MGlobal::selectionMode(), MGlobal::kSelectComponentMode);
    EXPECT_TRUE(MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshEdges));
    EXPECT_FALSE(MGlobal::componentSelectionMask().intersects(MSelectionMask::kSelectMeshFaces));
    MSelectionList hilite;
    MGlobal::getHiliteList(hilite);
    bool hilited = false;
    for (unsigned int i = 0; i < hilite.length(); ++i) {
      MDagPath path;
      hilite.getDagPath(i, path);
      if (path.node().hasFn(MFn::kMesh)) path.pop();
      hilited = hilited || path.partialPathName() == MString(mesh.c_str());
    }
    EXPECT_TRUE(hilited) << mesh << " is hilited";
  }
  // Every edge of the mesh soft but those listed.
  static void hardenOnly(const std::string& mesh, const std::vector<int>& hard) {
    MFnMesh fn(pathOf(mesh));
    for (int e = 0; e < fn.numEdges(); ++e)
      fn.setEdgeSmoothing(e, std::find(hard.begin(), hard.end(), e) == hard.end());
  }
};

}  // namespace

// Four faces in the middle of a 4 x 4 grid: the eight edges around them, in edge mode; undo brings the faces
// back, in face mode as they were picked.
TEST_F(EdgeSelectTest, BorderOfAFacePatch) {
  const std::string m = makeMesh(gridDesc(4, 4));
  setUp("selectMode -component");
  setUp("selectType -facet true");
  setUp("hilite " + m);
  select(m + ".f[5:6] " + m + ".f[9:10]");
  const MSelectionMask faceMode = MGlobal::componentSelectionMask();
  mustRun("ktSelectCmd -be 1");
  const std::map<std::string, std::vector<int>> border{{m, pathEdges(m, {6, 7, 8, 13, 18, 17, 16, 11})}};
  EXPECT_EQ(selectedComponents(), border);
  expectEdgeMode(m);

  mustRun("undo");
  const std::map<std::string, std::vector<int>> faces{{m, {5, 6, 9, 10}}};
  EXPECT_EQ(selectedComponents(), faces);
  EXPECT_EQ(MGlobal::componentSelectionMask(), faceMode);
  mustRun("redo");
  EXPECT_EQ(selectedComponents(), border);
  expectEdgeMode(m);
}

// Every hard edge of each selected mesh, exactly: a cube's twelve, and the three hardened on a grid; the
// group selected beside them gives none. With both flags the patch's border joins the hard edges.
TEST_F(EdgeSelectTest, HardEdgesOfTheSelectedMeshes) {
  setUp("polyCube -n box");
  const std::string grid = makeMesh(gridDesc(2, 2));
  std::vector<int> hard{edgeBetween(grid, 0, 1), edgeBetween(grid, 1, 2), edgeBetween(grid, 2, 5)};
  std::sort(hard.begin(), hard.end());
  hardenOnly(grid, hard);
  setUp("group -em -n empty");
  select("box " + grid + " empty");
  mustRun("ktSelectCmd -he 1");
  const std::map<std::string, std::vector<int>> edges{{"box", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {grid, hard}};
  EXPECT_EQ(selectedComponents(), edges);
  expectEdgeMode(grid);

  select(grid + ".f[3] " + grid);
  mustRun("ktSelectCmd -be 1 -he 1");
  std::vector<int> both = pathEdges(grid, {4, 5, 8, 7});
  both.insert(both.end(), hard.begin(), hard.end());
  std::sort(both.begin(), both.end());
  both.erase(std::unique(both.begin(), both.end()), both.end());
  const std::map<std::string, std::vector<int>> union_{{grid, both}};
  EXPECT_EQ(selectedComponents(), union_);
}

namespace {

struct SelectRefusal {
  const char* name;
  std::string selection;  // <M> a grid whose edges are all soft
  std::string command;
  std::string error;  // the last error shown
};
void PrintTo(const SelectRefusal& c, std::ostream* os) { *os << c.name; }

class SelectRefusalTest : public EdgeSelectTest, public ::testing::WithParamInterface<SelectRefusal> {};

}  // namespace

// Nothing to select: the command fails, and the selection, hilite and mode stay as they were.
TEST_P(SelectRefusalTest, LeavesTheSelectionAlone) {
  const SelectRefusal& c = GetParam();
  const std::string m = makeMesh(gridDesc(2, 2));
  hardenOnly(m, {});
  const std::string selection = named(c.selection, {{"<M>", m}});
  if (selection.empty())
    setUp("select -cl");
  else
    select(selection);
  const auto before = selectedComponents();
  const MGlobal::MSelectionMode mode = MGlobal::selectionMode();
  const int queued = undoQueueLength();
  EXPECT_FALSE(run(c.command));
  EXPECT_EQ(lastError(), c.error);
  EXPECT_EQ(selectedComponents(), before);
  EXPECT_EQ(MGlobal::selectionMode(), mode);
  EXPECT_EQ(undoQueueLength(), queued);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SelectRefusalTest,
    ::testing::Values(SelectRefusal{"NoFlag", "<M>.f[0]", "ktSelectCmd", "ktSelectCmd: give -borderEdge 1 or -hardEdge 1"},
                      SelectRefusal{"NothingSelected", "", "ktSelectCmd -be 1", "line 1: ktSelectCmd: the command failed"},
                      SelectRefusal{"NoHardEdge", "<M>", "ktSelectCmd -he 1", "line 1: ktSelectCmd: the command failed"},
                      SelectRefusal{"NoFaces", "<M>", "ktSelectCmd -be 1", "line 1: ktSelectCmd: the command failed"}),
    caseName<SelectRefusal>);
