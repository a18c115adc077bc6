// Undo to both ends gives back the very scene, DeleteHistory included; files never get numbers that could
// not be read back; a scene file's counts are checked against its data; a face of many corners extrudes in
// linear time.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include <maya/MFloatPointArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MPlug.h>
#include <maya/MPoint.h>
#include <maya/MSelectionList.h>

#include "hostile_fixture.h"

namespace {

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("loom_hostile_" + std::to_string(getpid()) + "_" + name)).string();
}

// The scene without its selection line, which undo does not track.
std::string sceneWithoutSelection() {
  std::istringstream in(loom::scenecmds::sceneText());
  std::string line, out;
  while (std::getline(in, line))
    if (line.rfind("select ", 0) != 0) out += line + "\n";
  return out;
}

}  // namespace

TEST_F(HostileTest, UndoToTheStartAndRedoToTheEndGiveTheSameScenesWithDeleteHistory) {
  const std::vector<std::string> steps = {"polyCube", "polyExtrudeFacet -ltz 1 pCube1.f[0]", "DeleteHistory",
                                          "polyExtrudeFacet -ltz 1 pCube1.f[1]", "DeleteHistory"};
  std::vector<std::string> scenes{sceneWithoutSelection()};
  for (const std::string& step : steps) {
    if (step != steps.front()) mustRun("select -r pCube1", false);
    mustRun(step);
    scenes.push_back(sceneWithoutSelection());
  }
  for (std::size_t i = steps.size(); i-- > 0;) {
    mustRun("undo");
    EXPECT_EQ(sceneWithoutSelection(), scenes[i]) << "after undoing " << steps[i];
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    mustRun("redo");
    EXPECT_EQ(sceneWithoutSelection(), scenes[i + 1]) << "after redoing " << steps[i];
  }
}

TEST_F(HostileTest, FilesNeverGetNumbersThatCannotBeReadBack) {
  mustRun("polyCube -ch 0; polyCube -ch 0", false);
  MSelectionList list;
  ASSERT_TRUE(list.add("pCube1.translateX"));
  MPlug plug;
  ASSERT_TRUE(list.getPlug(0, plug));
  ASSERT_TRUE(plug.setDouble(INFINITY));
  const std::string scenePath = tempPath("scene.ma");
  EXPECT_FALSE(run("file -rename \"" + scenePath + "\"; file -save"));
  EXPECT_NE(lastError().find("pCube1.translate holds a number that is not finite"), std::string::npos)
      << ::testing::PrintToString(errors());
  EXPECT_FALSE(std::filesystem::exists(scenePath));

  // A plug-in can write any point through the API; an export refuses it rather than write "inf".
  ASSERT_TRUE(list.add("pCube2"));
  MDagPath cube;
  ASSERT_TRUE(list.getDagPath(1, cube));
  ASSERT_TRUE(MFnMesh(cube).setPoint(0, MPoint(NAN, 0, 0)));
  const std::string objPath = tempPath("cube.obj");
  mustRun("select -r pCube2", false);
  EXPECT_FALSE(run("file -es -type \"OBJexport\" -f \"" + objPath + "\""));
  EXPECT_NE(lastError().find("not a finite number"), std::string::npos) << lastError();
  EXPECT_FALSE(std::filesystem::exists(objPath));
}

// Five lines that claim a billion vertices: refused from the count alone, before anything is allocated.
TEST_F(HostileTest, SceneFileClaimingABillionVerticesIsRefusedAtOnce) {
  mustRun("polyCube", false);
  const std::string before = scene();
  const std::string path = tempPath("billion.ma");
  std::ofstream(path) << "// loom scene\ncurrentUnit -l cm;\ncreateNode transform -n \"pCube9\";\n"
                         "createNode mesh -n \"pCubeShape9\" -p \"pCube9\";\n"
                         "setAttr -type mesh \"pCubeShape9.cachedInMesh\" 1000000000 0 0 0;\n";
  EXPECT_FALSE(run("file -f -o \"" + path + "\""));
  EXPECT_NE(lastError().find("the file has errors"), std::string::npos) << lastError();
  EXPECT_EQ(scene(), before);
  std::remove(path.c_str());
}

// Every edge of a large face neighbours it: its normal must be worked out once, not once per edge.
TEST_F(HostileTest, AFaceOfTwentyThousandCornersExtrudes) {
  constexpr int kCorners = 20000;
  MFloatPointArray points;
  MIntArray counts, connects;
  for (int i = 0; i < kCorners; ++i) {
    const double a = 2.0 * M_PI * i / kCorners;
    points.append(MFloatPoint(static_cast<float>(std::cos(a)), 0.0f, static_cast<float>(-std::sin(a))));
    connects.append(i);
  }
  counts.append(kCorners);
  MFnMesh fn;
  MStatus status;
  const MObject transform = fn.create(kCorners, 1, points, counts, connects, MObject::kNullObj, &status);
  ASSERT_TRUE(status);
  const std::string name = MFnDagNode(transform).name().asChar();
  mustRun("polyExtrudeFacet -ltz 1 " + name + ".f[0]");
  int faces = 0;
  ASSERT_TRUE(MGlobal::executeCommand(MString(("polyEvaluate -f " + name).c_str()), faces));
  EXPECT_EQ(faces, kCorners + 1);
}
