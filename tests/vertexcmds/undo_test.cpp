// Undo and redo of the five commands: undo puts the moved vertices back at their stored world positions,
// redo writes the stored result again, without computing it anew from a mesh that has moved since.

#include <algorithm>
#include <functional>

#include "vertexcmds_fixture.h"

namespace {

struct UndoCase {
  const char* name;
  std::function<MeshDesc()> mesh;
  std::string selection;  // components of the mesh, written without its name
  std::string command;
  std::vector<int> stored;  // the vertices the command keeps old and new positions of
  bool redoRecomputes;      // the snap commands compute again from the current points; the others keep theirs
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

MeshDesc bentRow() { return stripDesc({{0, 0, 0}, {1, 1.5, 0}, {2, 2, 0.5}, {3, 2.5, 0}, {4, 4, 0}}); }
MeshDesc bumpyPatch() {
  MeshDesc desc = gridDesc(2, 2);
  desc.points[4].y = 0.5;
  return desc;
}

class UndoTest : public VertexCmdsTest, public ::testing::WithParamInterface<UndoCase> {
 protected:
  // Builds the case's mesh, selects and runs the command; answers the mesh's name.
  std::string runCase(MPointArray& before, MPointArray& result) {
    const UndoCase& c = GetParam();
    const std::string m = makeMesh(c.mesh());
    before = worldPoints(m);
    selectCase(m);
    EXPECT_TRUE(run(c.command)) << lastError();
    result = worldPoints(m);
    EXPECT_GT(maxDistance(before, result), 0.1) << "the command moved nothing";
    return m;
  }
  // Selects the case's components of the mesh.
  static void selectCase(const std::string& m) {
    const std::string& selection = GetParam().selection;
    std::string items;
    for (std::size_t start = 0; start < selection.size();) {
      const std::size_t end = selection.find(' ', start);
      items += m + "." + selection.substr(start, end - start) + " ";
      start = end == std::string::npos ? selection.size() : end + 1;
    }
    select(items);
  }
  static double maxDistance(const MPointArray& a, const MPointArray& b) {
    double d = 0.0;
    for (unsigned int i = 0; i < a.length(); ++i) d = std::max(d, a[i].distanceTo(b[i]));
    return d;
  }
};

}  // namespace

TEST_P(UndoTest, UndoRestoresAndRedoRepeatsExactly) {
  MPointArray before, result;
  const std::string m = runCase(before, result);
  mustRun("undo");
  expectPointsSame(worldPoints(m), before);
  mustRun("redo");
  expectPointsSame(worldPoints(m), result);
  mustRun("undo");
  expectPointsSame(worldPoints(m), before);
}

// On a transformed object too, undo gives back the very values the vertices had (object and world), and
// redo the very values the command wrote, though the commands work in world space. Every vertex counts:
// those the command did not move must not drift either.
TEST_P(UndoTest, UndoAndRedoAreExactOnATransformedObject) {
  const UndoCase& c = GetParam();
  const std::string m = makeMesh(c.mesh());
  place(m, MVector(0.3, 0.7, -1.1), MVector(10, 37, 5));
  setUp("scale 1.3 0.9 1.1 " + m);
  MPointArray before, beforeObject, after, afterObject;
  before = worldPoints(m);
  MFnMesh(pathOf(m)).getPoints(beforeObject, MSpace::kObject);
  selectCase(m);
  mustRun(c.command);
  after = worldPoints(m);
  MFnMesh(pathOf(m)).getPoints(afterObject, MSpace::kObject);
  for (int round = 0; round < 2; ++round) {
    mustRun("undo");
    MPointArray object;
    MFnMesh(pathOf(m)).getPoints(object, MSpace::kObject);
    expectPointsSame(object, beforeObject);
    expectPointsSame(worldPoints(m), before);
    mustRun("redo");
    MFnMesh(pathOf(m)).getPoints(object, MSpace::kObject);
    expectPointsSame(object, afterObject);
    expectPointsSame(worldPoints(m), after);
  }
}

// Undo and redo write world positions: after the transform moves, the stored vertices go back to where
// they were in the world, and the alignment commands' redo puts them at the world positions computed.
TEST_P(UndoTest, UndoAndRedoWriteWorldPositionsAfterTheTransformMoved) {
  MPointArray before, result;
  const std::string m = runCase(before, result);
  const MMatrix oldMatrix = pathOf(m).inclusiveMatrix();
  place(m, MVector(2, -3, 1), MVector(0, 40, 0));
  const MMatrix shift = oldMatrix.inverse() * pathOf(m).inclusiveMatrix();

  const std::vector<int>& stored = GetParam().stored;
  const auto isStored = [&stored](unsigned int id) {
    return std::find(stored.begin(), stored.end(), static_cast<int>(id)) != stored.end();
  };
  mustRun("undo");
  for (unsigned int i = 0; i < before.length(); ++i)
    expectPointNear(worldPoints(m)[i], isStored(i) ? before[i] : before[i] * shift, 1e-5, static_cast<int>(i));
  if (GetParam().redoRecomputes) return;
  mustRun("redo");
  for (unsigned int i = 0; i < before.length(); ++i)
    expectPointNear(worldPoints(m)[i], isStored(i) ? result[i] : before[i] * shift, 1e-5, static_cast<int>(i));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, UndoTest,
    ::testing::Values(
        UndoCase{"Merge", [] { return gridDesc(2, 1); }, "vtx[1] vtx[2] vtx[5]", "ktMergeVerts -id 1", {1, 2, 5}, true},
        UndoCase{"MergeMirrored", [] { return gridDesc(2, 1, -1.0); }, "vtx[0] vtx[2] vtx[3] vtx[5]",
                 "ktMergeVerts -mr 1 -id 2 -mId 0 -ax 0", {0, 2, 3, 5}, true},
        UndoCase{"Snap", [] { return gridDesc(2, 1, -1.5); }, "vtx[0] vtx[4]", "ktSnapVertsToAxis", {0, 4}, true},
        UndoCase{"Straighten", bentRow, "vtx[0:4]", "ktStraightenCmd -ax z", {0, 1, 2, 3, 4}, false},
        // The outline of the face region only: the centre vertex is not stored.
        UndoCase{"Circle", [] { return gridDesc(2, 2); }, "f[0:3]", "ktCircleVertsCmd", {0, 1, 2, 3, 5, 6, 7, 8}, false},
        UndoCase{"Planarize", bumpyPatch, "f[0:3]", "ktMakePlanarCmd", {0, 1, 2, 3, 4, 5, 6, 7, 8}, false}),
    caseName<UndoCase>);
