// Undo on a mesh with history: the vertices live in the shape's tweaks there, so undo must give back the
// tweak entries as they were (the same offsets, and none where there was none), not merely the same
// geometry: the saved scene after undo reads exactly as it did before the command.

#include <sstream>

#include "scenecmds/scene_files.h"
#include "vertexcmds_fixture.h"

namespace {

struct HistoryUndoCase {
  const char* name;
  std::string command;  // selects on mesh "m" and runs the command
};

void PrintTo(const HistoryUndoCase& c, std::ostream* os) { *os << c.name; }

// The scene as saved, without its selection line, which undo does not track.
std::string savedScene() {
  std::istringstream in(loom::scenecmds::sceneText());
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("select ", 0) != 0) out += line + "\n";
  return out;
}

class HistoryUndoTest : public VertexCmdsTest, public ::testing::WithParamInterface<HistoryUndoCase> {};

}  // namespace

// A smoothed torus (history) with one vertex already tweaked: the command moves tweaked and untweaked
// vertices alike.
TEST_P(HistoryUndoTest, UndoGivesBackTheSavedSceneAsItWas) {
  setUp("polyTorus -sx 6 -sy 4 -n m -ch 0; polySmooth -dv 1 m; move -r 0.05 0.1 -0.02 m.vtx[18]");
  const std::string before = savedScene();
  mustRun(GetParam().command);
  const std::string after = savedScene();
  ASSERT_NE(after, before) << "the command moved nothing";
  for (int round = 0; round < 2; ++round) {
    mustRun("undo");
    EXPECT_EQ(savedScene(), before) << "undo " << round;
    mustRun("redo");
    EXPECT_EQ(savedScene(), after) << "redo " << round;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, HistoryUndoTest,
    ::testing::Values(HistoryUndoCase{"Planarize", "select -r m.f[7:8]; ktMakePlanarCmd"},
                      HistoryUndoCase{"Snap", "select -r m.vtx[18] m.vtx[30]; ktSnapVertsToAxis"},
                      HistoryUndoCase{"Straighten", "select -r m.vtx[18:21]; ktStraightenCmd"},
                      HistoryUndoCase{"Circle", "select -r m.f[7:8]; ktCircleVertsCmd"}),
    caseName<HistoryUndoCase>);
