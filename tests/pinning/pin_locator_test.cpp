// The pin display node: its attributes, the points it computes from its inputs, its legacy draw (the GL
// calls recorded) and its Viewport 2.0 draw (the draw-manager calls), and the pins in a snapshot's pixels.
#include "pinning_fixture.h"

#include <cstdio>

#include <stb_image.h>

#include <maya/MBoundingBox.h>
#include <maya/MFnAttribute.h>

#include "core/pinLocator.h"
#include "core/pinLocatorDrawOverride.h"

namespace {

std::vector<std::string> only(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& line : lines)
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

// What the pin locator's override drew in the last draw.
std::vector<std::string> overrideLines() {
  for (const auto& draw : loom::view::lastOverrideDraws())
    if (draw.path.find("ktPinnedLocator") != std::string::npos) return draw.list.describe();
  return {};
}

class PinLocatorTest : public PinningTest {
 protected:
  // Pins the vertices with the command, so that the locator is wired as users get it.
  static void pin(const std::string& mesh, const std::vector<int>& ids) {
    select(vtx(mesh, ids));
    mustRun("ktPinVertsCmd -pb 1");
  }
  static void redraw() { ASSERT_TRUE(view().refresh(false, true)); }
};

TEST_F(PinLocatorTest, NodeHasItsInputsAndOutput) {
  setUp("createNode pinLocator -n pinShape");
  MSelectionList list;
  list.add("pinShape");
  MObject node;
  list.getDependNode(0, node);
  MFnDependencyNode fn(node);
  EXPECT_EQ(fn.typeName(), MString("pinLocator"));
  struct Attr {
    const char* longName;
    const char* shortName;
    bool storable;
  };
  for (const Attr& a : {Attr{"pointArray", "parr", true}, Attr{"mInMesh", "mIm", false},
                        Attr{"mInWorldMatrix", "mIwmtx", true}, Attr{"mInTransVisibile", "mInTVis", false},
                        Attr{"mOutPosition", "mOpos", false}}) {
    MStatus status;
    const MPlug byLong = fn.findPlug(a.longName, true, &status);
    ASSERT_TRUE(status) << a.longName;
    const MPlug byShort = fn.findPlug(a.shortName, true, &status);
    ASSERT_TRUE(status) << a.shortName;
    EXPECT_TRUE(byLong.attribute() == byShort.attribute()) << a.longName;
    EXPECT_EQ(MFnAttribute(byLong.attribute()).isStorable(), a.storable) << a.longName;
  }
  EXPECT_FALSE(MFnAttribute(pinLocator::pointArray).isKeyable());
  EXPECT_EQ(runInt("getAttr pinShape.mOutPosition"), 1);
  EXPECT_EQ(runInt("getAttr pinShape.mInTransVisibile"), 1);
}

TEST_F(PinLocatorTest, LegacyDrawOfThePins) {
  useRenderer("legacy");
  const std::string grid = makeMesh(gridDesc(2, 2), "grid");
  pin(grid, {0, 8});
  redraw();
  const std::vector<std::string> calls = loom::view::glCalls();
  // The mesh draws nothing through the recorder; the locator's calls are all there is.
  EXPECT_EQ(calls, (std::vector<std::string>{"beginGL", "glPushAttrib 0xFFFFF", "glPushClientAttrib 0x1",
                                              "glEnable GL_POINT_SMOOTH", "glPointSize 8", "glBegin GL_POINTS",
                                              "glColor4f 0 1 0 1", "glVertex3f -1 -1 0", "glColor4f 0 1 0 1",
                                              "glVertex3f 1 1 0", "glEnd", "glPopAttrib", "glPopClientAttrib",
                                              "glDisable GL_BLEND", "glDisable GL_POINT_SMOOTH", "endGL"}));
}

TEST_F(PinLocatorTest, OverrideDrawOfThePins) {
  useRenderer("vp2");
  const std::string grid = makeMesh(gridDesc(2, 2), "grid");
  pin(grid, {0, 8});
  redraw();
  EXPECT_TRUE(loom::view::glCalls().empty());
  EXPECT_EQ(overrideLines(), (std::vector<std::string>{"beginDrawable", "setPointSize 8", "setColor 0 1 0 1",
                                                        "point -1 -1 0", "setColor 0 1 0 1", "point 1 1 0",
                                                        "endDrawable"}));
}

// What each state of the inputs draws, in both viewports: the drawn points, or nothing at all.
TEST_F(PinLocatorTest, EachStateOfTheInputsDrawsItsPoints) {
  struct Case {
    const char* what;
    std::vector<int> ids;
    const char* edit;  // MEL run before the draw
    std::vector<std::string> points;  // world positions, as "x y z"
  };
  const Case cases[] = {
      {"pins 3 and 10 of 8 vertices: only 3", {3, 10}, "", {"0.5 0.5 -0.5"}},
      {"the stored order", {7, 1}, "", {"0.5 0.5 0.5", "0.5 -0.5 -0.5"}},
      {"no pins", {}, "", {}},
      {"hidden transform", {3}, "setAttr cube.visibility 0", {}},
      {"moved and scaled transform", {0, 7}, "xform -t 2 0 0 -s 2 1 1 cube", {"1 -0.5 -0.5", "3 0.5 0.5"}},
      {"negative id", {-1, 6}, "", {"-0.5 0.5 0.5"}},
  };
  for (const char* renderer : {"legacy", "vp2"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(renderer) + ": " + c.what);
      setUp("file -f -new");
      placeCamera();
      useRenderer(renderer);
      const std::string cube = makeMesh(cubeDesc(), "cube");
      pin(cube, {3});
      setStoredIds(cube, c.ids);
      if (*c.edit) setUp(c.edit);
      redraw();
      std::vector<std::string> drawn;
      if (std::string(renderer) == "legacy") {
        for (const std::string& line : only(loom::view::glCalls(), "glVertex3f ")) drawn.push_back(line.substr(11));
        if (c.points.empty()) {
          EXPECT_TRUE(loom::view::glCalls().empty()) << "not even beginGL";
        }
      } else {
        for (const std::string& line : only(overrideLines(), "point ")) drawn.push_back(line.substr(6));
        if (c.points.empty()) {
          EXPECT_TRUE(overrideLines().empty()) << "not even beginDrawable";
        }
      }
      EXPECT_EQ(drawn, c.points);
    }
  }
}

// Hiding the mesh's transform after the pins were drawn hides them at the next draw, and showing it shows
// them again.
TEST_F(PinLocatorTest, HidingTheMeshHidesItsPins) {
  for (const char* renderer : {"legacy", "vp2"}) {
    SCOPED_TRACE(renderer);
    setUp("file -f -new");
    placeCamera();
    useRenderer(renderer);
    const std::string cube = makeMesh(cubeDesc(), "cube");
    pin(cube, {3, 5});
    const auto drawnPoints = [renderer] {
      return std::string(renderer) == "legacy" ? only(loom::view::glCalls(), "glVertex3f").size()
                                               : only(overrideLines(), "point").size();
    };
    redraw();
    EXPECT_EQ(drawnPoints(), 2u);
    setUp("setAttr cube.visibility 0");
    redraw();
    EXPECT_EQ(drawnPoints(), 0u);
    EXPECT_TRUE(loom::view::glCalls().empty());
    setUp("setAttr cube.visibility 1");
    redraw();
    EXPECT_EQ(drawnPoints(), 2u);
  }
}

// Moving the mesh's points (a stroke, a tweak) moves the drawn pins at the next draw.
TEST_F(PinLocatorTest, ThePinsFollowTheMeshPoints) {
  for (const char* renderer : {"legacy", "vp2"}) {
    SCOPED_TRACE(renderer);
    setUp("file -f -new");
    placeCamera();
    useRenderer(renderer);
    const std::string grid = makeMesh(gridDesc(2, 2), "grid");
    pin(grid, {4});
    redraw();
    setUp("move -r 0 0 3 grid.vtx[4]");
    redraw();
    const std::vector<std::string> lines =
        std::string(renderer) == "legacy" ? only(loom::view::glCalls(), "glVertex3f") : only(overrideLines(), "point");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" 0 0 3"), std::string::npos) << lines[0];
  }
}

// The override's bounds take in the pins, wherever the mesh is: a viewport that culls by bounds keeps them.
TEST_F(PinLocatorTest, OverrideBoundsHoldThePins) {
  const std::string grid = makeMesh(gridDesc(2, 2), "grid");
  setUp("xform -t 30 -40 5 grid");
  pin(grid, {0, 8});
  MSelectionList list;
  list.add(MString(pinLocators()[0].c_str()));
  MDagPath locator;
  list.getDagPath(0, locator);
  MHWRender::MPxDrawOverride* drawOverride = pinLocatorDrawOverride::creator(locator.node());
  MDagPath camera;
  view().getCamera(camera);
  const MBoundingBox box = drawOverride->boundingBox(locator, camera);
  delete drawOverride;
  EXPECT_TRUE(box.contains(MPoint(29, -41, 5)));
  EXPECT_TRUE(box.contains(MPoint(31, -39, 5)));
  EXPECT_TRUE(box.contains(MPoint(0, 0, 0)));
}

// The pins in the pixels of a snapshot, in both viewports: green at each pinned vertex, the mesh's own
// colours at the others.
TEST_F(PinLocatorTest, ASnapshotShowsThePinsInGreen) {
  for (const char* renderer : {"legacy", "vp2"}) {
    SCOPED_TRACE(renderer);
    setUp("file -f -new");
    placeCamera();
    useRenderer(renderer);
    const std::string grid = makeMesh(gridDesc(4, 4), "grid");
    pin(grid, {0, 12, 19});
    const std::string file = ::testing::TempDir() + "pins_" + renderer + ".png";
    std::remove(file.c_str());
    mustRun("loomSnapshot -f \"" + file + "\"");
    int w = 0, h = 0, channels = 0;
    unsigned char* image = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(w, kSize);
    const auto pixel = [&](const MPoint& world) {
      short x = 0, y = 0;
      EXPECT_TRUE(view().worldToView(world, x, y));
      const unsigned char* p = image + ((h - 1 - y) * w + x) * 4;  // the file's rows run top down
      return Pixel3{p[0], p[1], p[2]};
    };
    MPointArray points;
    MFnMesh(pathOf(grid)).getPoints(points, MSpace::kWorld);
    for (int id = 0; id < 25; ++id) {
      const Pixel3 p = pixel(points[static_cast<unsigned int>(id)]);
      const bool pinned = id == 0 || id == 12 || id == 19;
      EXPECT_EQ(isPinGreen(p), pinned) << "vertex " << id << ": " << p.r << " " << p.g << " " << p.b;
    }
    stbi_image_free(image);
  }
}

}  // namespace
