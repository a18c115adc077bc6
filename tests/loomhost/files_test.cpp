// Files as a user meets them: -force, several objects in one OBJ file, numbers that read back exactly, and
// progress on a terminal for long work.

#include "loomhost_run.h"

namespace {

TEST_F(LoomhostTest, ForceGuardsFilesAndUnsavedChanges) {
  write("taken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // An existing file is not overwritten without -force.
  HostRun run = runHost("-c 'polyCube' -c 'file -exportAll \"taken.obj\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("taken.obj already exists: use -force to overwrite it")) << run.output;
  EXPECT_EQ(readFile(path("taken.obj")), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  run = runHost("-c 'polyCube' -c 'file -force -exportAll \"taken.obj\"'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(readFile(path("taken.obj")).find("o pCube1\n"), std::string::npos);

  // -new and -open keep unsaved changes unless forced; a saved scene has none.
  run = runHost("-c 'file -q -modified' -c 'polyCube; file -q -modified' -c 'file -new' -c 'print \"not here\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("// Result: 0 //\n// Result: 1 //")) << run.output;
  EXPECT_TRUE(run.shows("file: The scene has unsaved changes: save it, or use -force to discard them")) << run.output;
  run = runHost("-c 'polyCube; file -rename \"a.loom\"; file -save' -c 'file -q -modified' -c 'polySphere'"
                " -c 'file -open \"a.loom\"' -c 'ls -type mesh'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("// Result: 0 //")) << run.output;
  EXPECT_TRUE(run.shows("The scene has unsaved changes")) << run.output;
  run = runHost("-c 'polySphere' -c 'file -force -open \"a.loom\"' -c 'ls -type mesh' -c 'file -new; ls -type mesh'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: pCubeShape1 //")) << run.output;
}

TEST_F(LoomhostTest, SeveralMeshesRoundTripThroughOneObjFile) {
  HostRun run = runHost(
      "-c 'polyCube -n box; polyPlane -n floor -sx 2 -sy 3; move 0 -1 0 floor;' -c 'file -f -ea \"two.obj\"'");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string text = readFile(path("two.obj"));
  EXPECT_NE(text.find("o box\n"), std::string::npos) << text;
  EXPECT_NE(text.find("o floor\n"), std::string::npos) << text;
  run = runHost("two.obj -c 'ls -type mesh' -c 'polyEvaluate -v -f box' -c 'polyEvaluate -v -f -uv floor'"
                " -c 'pointPosition floor.vtx[0]' -c 'polyInfo -fv box.f[1]'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: boxShape floorShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 8 6 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 12 6 12 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: -0.5 -1 0.5 //")) << run.output;
  EXPECT_TRUE(run.shows("FACE      1:      2      3      5      4 ")) << run.output;

  // Groups of another program's file, over one shared pool of points: each its own mesh, with the points
  // its faces use.
  write("groups.obj",
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\nv 2 1 0\n"
        "g left\nf 1 2 3 4\ng right side\nf 2 5 6 3\n");
  run = runHost("groups.obj -c 'ls -type mesh' -c 'polyEvaluate -v right_side' -c 'pointPosition right_side.vtx[1]'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: leftShape right_sideShape //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 4 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 1 1 0 //")) << run.output;
}

TEST_F(LoomhostTest, NumbersAreWrittenAsTheShortestTextThatReadsBack) {
  HostRun run = runHost("-c 'polyPlane -sx 1 -sy 1 -w 1 -h 1 -ch 0; move -a 0.1 0.7 -0.3 pPlane1.vtx[0]'"
                        " -c 'polyEditUV -r 0 -u 0.3 -v 0.6 pPlane1.map[0]'"
                        " -c 'file -f -ea \"p.obj\"; file -rename \"p.loom\"; file -save'");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string obj = readFile(path("p.obj"));
  EXPECT_NE(obj.find("v 0.1 0.7 -0.3\n"), std::string::npos) << obj;
  EXPECT_NE(obj.find("vt 0.3 0.6\n"), std::string::npos) << obj;
  const std::string scene = readFile(path("p.loom"));
  EXPECT_NE(scene.find(" 0.1 0.7 -0.3 "), std::string::npos) << scene;
  // The one mesh of an OBJ file takes the file's name.
  for (const auto& [file, mesh] : {std::pair<std::string, std::string>{"p.obj", "p"}, {"p.loom", "pPlane1"}}) {
    run = runHost(file + " -c 'pointPosition " + mesh + ".vtx[0]' -c 'polyEditUV -q -u -v " + mesh + ".map[0]'");
    EXPECT_EQ(run.status, 0) << run.output;
    // The floats read back are the floats written: widened, they print as the same float's double.
    EXPECT_TRUE(run.shows("// Result: 0.10000000149011612 0.699999988079071 -0.30000001192092896 //")) << run.output;
    EXPECT_TRUE(run.shows("// Result: 0.30000001192092896 0.6000000238418579 //")) << run.output;
  }
}

TEST_F(LoomhostTest, LongWorkShowsProgressOnATerminalOnly) {
  const std::string mel = "-c 'polyPlane -sx 330 -sy 330 -ch 0; file -f -ea \"big.obj\"; polySmooth pPlane1'";
  const HostRun terminal = runOnTerminal(dir_.string(), mel, "");
  EXPECT_EQ(terminal.status, 0) << terminal.output;
  EXPECT_TRUE(terminal.shows("\rExporting big.obj: ")) << terminal.output;
  EXPECT_TRUE(terminal.shows("\rpolySmooth: 100%")) << terminal.output;
  // The line is wiped before anything else is written.
  EXPECT_TRUE(terminal.shows("\r\033[K// Result: polySmoothFace1")) << terminal.output;
  const HostRun piped = runHost(mel);
  EXPECT_EQ(piped.status, 0) << piped.output;
  EXPECT_FALSE(piped.shows("%")) << piped.output;
  // Small work says nothing, also on a terminal.
  const HostRun small = runOnTerminal(dir_.string(), "-c 'polyPlane -sx 30 -sy 30; file -f -ea \"small.obj\"'", "");
  EXPECT_FALSE(small.shows("%")) << small.output;
}

}  // namespace
