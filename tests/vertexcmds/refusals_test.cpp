// Bad input to the five commands: each fails with its message (or, where the command itself stays silent,
// the host's line naming it), leaves every mesh exactly as it was and puts nothing on the undo queue.

#include "vertexcmds_fixture.h"

namespace {

// What a case starts from: "strip" a 2 x 1 grid centred on x = 0 (vertices 0-2 at z = 0, 3-5 at z = 1);
// "two" two such strips; "tube" an open eight-sided tube; "shells" two flat quads one above the other;
// "halfOnPlane" one quad with two corners at x = -1 and two at x = 0.
struct RefusalCase {
  const char* name;
  const char* scene;
  std::string selection;  // with M standing for the first mesh and N for the second
  std::string command;
  std::string error;  // a part of the error shown; empty where the command says nothing itself
  bool mirrorWindow = false;
  int mirrorAxisSetting = 0;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

std::string substitute(std::string text, const std::string& key, const std::string& value) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

class RefusalTest : public VertexCmdsTest, public ::testing::WithParamInterface<RefusalCase> {
 protected:
  std::vector<std::string> build(const std::string& scene) {
    if (scene == "two") return {makeMesh(gridDesc(2, 1, -1.0)), makeMesh(gridDesc(2, 1, -1.0))};
    if (scene == "tube") return {makeMesh(tubeDesc(8, 1, false, 22.5))};
    if (scene == "shells") {
      MeshDesc desc;
      desc.points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}};
      desc.faces = {{0, 1, 2, 3}, {4, 5, 6, 7}};
      return {makeMesh(desc)};
    }
    if (scene == "halfOnPlane") {
      MeshDesc desc;
      desc.points = {{-1, 0, 0}, {-1, 0, 1}, {0, 0, 1}, {0, 0, 0}};
      desc.faces = {{0, 1, 2, 3}};
      return {makeMesh(desc)};
    }
    return {makeMesh(gridDesc(2, 1, -1.0))};
  }
  static int undoQueueLength() {
    int length = -1;
    MGlobal::executeCommand("undoInfo -q", length);
    return length;
  }
};

}  // namespace

TEST_P(RefusalTest, FailsWithItsMessageAndChangesNothing) {
  const RefusalCase& c = GetParam();
  const std::vector<std::string> meshes = build(c.scene);
  if (c.mirrorWindow) makeMirrorWindow(true, "mirrorX_ZENK_RB", "worldSpace_ZENK_RB");
  // No control of the window gives such an axis; only the settings block itself can hold one.
  if (c.mirrorAxisSetting != 0) toolSettings.mirrorAxis = c.mirrorAxisSetting;
  std::string selection = substitute(c.selection, "M", meshes[0]);
  if (meshes.size() > 1) selection = substitute(selection, "N", meshes[1]);
  if (selection.empty())
    setUp("select -cl");
  else
    select(selection);

  std::vector<MPointArray> before;
  for (const std::string& m : meshes) before.push_back(worldPoints(m));
  const int queued = undoQueueLength();
  loom::clearMessages();

  EXPECT_FALSE(run(c.command));
  if (c.error.empty()) {
    // Silent by design; the host still says which command failed.
    const std::string name = c.command.substr(0, c.command.find(' '));
    EXPECT_EQ(errors(), std::vector<std::string>{"line 1: " + name + ": the command failed"});
  } else {
    EXPECT_TRUE(errorContains(c.error)) << "errors shown: " << (errors().empty() ? "none" : lastError());
  }
  for (std::size_t i = 0; i < meshes.size(); ++i) expectPointsSame(worldPoints(meshes[i]), before[i]);
  EXPECT_EQ(undoQueueLength(), queued);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, RefusalTest,
    ::testing::Values(
        // Nothing selected: merge says so, the others fail without a word of their own.
        RefusalCase{"MergeNothingSelected", "strip", "", "ktMergeVerts -id 0", "mergeVert command failed: nothing is selected"},
        RefusalCase{"SnapNothingSelected", "strip", "", "ktSnapVertsToAxis", ""},
        RefusalCase{"StraightenNothingSelected", "strip", "", "ktStraightenCmd", ""},
        RefusalCase{"CircleNothingSelected", "strip", "", "ktCircleVertsCmd", ""},
        RefusalCase{"PlanarizeNothingSelected", "strip", "", "ktMakePlanarCmd", ""},
        // Two meshes.
        RefusalCase{"MergeTwoMeshes", "two", "M.vtx[0:1] N.vtx[0:1]", "ktMergeVerts -id 0",
                    "mergeVert command does not work with multiple objects selected."},
        RefusalCase{"SnapTwoMeshes", "two", "M.vtx[0] N.vtx[0]", "ktSnapVertsToAxis", "Only works on one object at a time!"},
        RefusalCase{"StraightenTwoMeshes", "two", "M.vtx[0:2] N.vtx[0:2]", "ktStraightenCmd",
                    "Only works on one object at a time!"},
        RefusalCase{"CircleTwoMeshes", "two", "M.vtx[0:2] N.vtx[0:2]", "ktCircleVertsCmd", "Only works on one object at a time!"},
        RefusalCase{"PlanarizeTwoMeshes", "two", "M.f[0] N.f[0]", "ktMakePlanarCmd", "Only works on one object at a time!"},
        // Bad flags and arguments.
        RefusalCase{"MergeUnknownFlag", "strip", "M.vtx[0:2]", "ktMergeVerts -id 0 -bogus 1", "Invalid flag -bogus"},
        RefusalCase{"MergeIdNotANumber", "strip", "M.vtx[0:2]", "ktMergeVerts -id one", "Invalid argument"},
        RefusalCase{"StraightenMissingArgument", "strip", "M.vtx[0:2]", "ktStraightenCmd -ax", "ktStraightenCmd"},
        RefusalCase{"StraightenUnknownAxis", "strip", "M.vtx[0:2]", "ktStraightenCmd -ax q",
                    "ktStraightenCmd: -ax \"q\" is not an axis; use x, y, z, xy, xz, yz or all"},
        RefusalCase{"StraightenUnknownMirrorAxis", "strip", "M.vtx[0:2]", "ktStraightenCmd -axm bogus",
                    "ktStraightenCmd: -axm \"bogus\" is not an axis; use x, y, z or all"},
        RefusalCase{"CircleTakesNoFlags", "strip", "M.vtx[0:2]", "ktCircleVertsCmd -ax x", "Invalid flag -ax"},
        // Merge targets and axis: given, and a vertex of the mesh.
        RefusalCase{"MergeWithoutTarget", "strip", "M.vtx[0:2]", "ktMergeVerts", "no target vertex given (-id)"},
        RefusalCase{"MergeTargetTooLarge", "strip", "M.vtx[0:2]", "ktMergeVerts -id 6", "target vertex 6 (-id) is not a vertex"},
        RefusalCase{"MergeTargetNegative", "strip", "M.vtx[0:2]", "ktMergeVerts -id -4", "target vertex -4 (-id) is not a vertex"},
        RefusalCase{"MergeMirrorWithoutMirrorTarget", "strip", "M.vtx[0:2]", "ktMergeVerts -mr 1 -id 0 -ax 0",
                    "no target vertex given (-mId)"},
        RefusalCase{"MergeMirrorTargetTooLarge", "strip", "M.vtx[0:2]", "ktMergeVerts -mr 1 -id 0 -mId 60 -ax 0",
                    "target vertex 60 (-mId) is not a vertex"},
        RefusalCase{"MergeBadAxis", "strip", "M.vtx[0:2]", "ktMergeVerts -mr 1 -id 0 -mId 2 -ax 3", "axis 3 is not"},
        // Not enough vertices, or none.
        RefusalCase{"MergeOneVertex", "strip", "M.vtx[1]", "ktMergeVerts -id 0", "Selected Verts cannot be merged"},
        RefusalCase{"MergeMirrorTwoVertices", "strip", "M.vtx[0] M.vtx[2]", "ktMergeVerts -mr 1 -id 0 -mId 2 -ax 0",
                    "Selected Verts cannot be merged"},
        RefusalCase{"MergeFaces", "strip", "M.f[0:1]", "ktMergeVerts -id 0", "Selected Verts cannot be merged"},
        RefusalCase{"SnapFaces", "strip", "M.f[0]", "ktSnapVertsToAxis", ""},
        RefusalCase{"SnapWholeObject", "strip", "M", "ktSnapVertsToAxis", ""},
        RefusalCase{"StraightenFaces", "strip", "M.f[0]", "ktStraightenCmd", ""},
        RefusalCase{"PlanarizeVertices", "strip", "M.vtx[0:3]", "ktMakePlanarCmd", ""},
        RefusalCase{"SnapAxisSettingOutOfRange", "strip", "M.vtx[0]", "ktSnapVertsToAxis", "mirror axis setting 5", false, 5},
        // No circle or plane to lay the vertices in.
        RefusalCase{"CircleOneVertex", "strip", "M.vtx[1]", "ktCircleVertsCmd", "vertices coincide"},
        RefusalCase{"CircleNormalsCancel", "tube", "M.vtx[0:7]", "ktCircleVertsCmd", "normals cancel out"},
        RefusalCase{"CircleNormalAlongRadius", "shells", "M.vtx[0] M.vtx[4]", "ktCircleVertsCmd", "lies along the radius"},
        RefusalCase{"PlanarizeSideWithoutFaceCentre", "halfOnPlane", "M.f[0]", "ktMakePlanarCmd", "no selected face centre",
                    true}),
    caseName<RefusalCase>);

// Where a script stops at a command that failed without a word, the host names the command and the line.
TEST_F(VertexCmdsTest, ASilentFailureIsPlacedInItsScript) {
  makeMesh(gridDesc(2, 1, -1.0));
  loom::clearMessages();
  EXPECT_FALSE(run("select -cl;\nprint \"before\\n\";\nktCircleVertsCmd;\nprint \"after\\n\";"));
  EXPECT_EQ(errors(), std::vector<std::string>{"line 3: ktCircleVertsCmd: the command failed"});
}
