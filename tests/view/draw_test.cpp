// Offscreen drawing: meshes, a locator's legacy draw and a draw override visible in the image, the GL and
// draw-manager records, the depth buffer behind readDepthMap, and snapshots.

// The fixture brings windows.h, which must come before GL's header (as on Windows).
#include "view_fixture.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

#include <stb_image.h>

#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnTransform.h>
#include <maya/MPxDrawOverride.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>
#include <maya/MTypeId.h>
#include <maya/MUIDrawManager.h>

#include "dg/node_type.h"
#include "tests/common/active_selection.h"

namespace {

// A red dot of 9 pixels at the locator's origin, drawn the legacy way.
class DotLocator : public MPxLocatorNode {
 public:
  static void* creator() { return new DotLocator; }
  static MStatus initialize() { return MS::kSuccess; }
  void draw(M3dView& view, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) override {
    view.beginGL();
    glPushAttrib(GL_CURRENT_BIT);
    glPointSize(9.0f);
    glBegin(GL_POINTS);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glEnd();
    glPopAttrib();
    view.endGL();
  }
};

struct DotData : public MUserData {
  DotData() : MUserData(false) {}
  int prepared = 0;
};

int gForeignSeen = 0;
std::vector<int> gPrepared;  // per addUIDrawables: how often its data had been prepared

// A green dot of 9 pixels at the locator's origin, drawn through the draw manager.
class DotOverride : public MHWRender::MPxDrawOverride {
 public:
  explicit DotOverride(const MObject& obj) : MPxDrawOverride(obj, nullptr) {}
  static MHWRender::MPxDrawOverride* creator(const MObject& obj) { return new DotOverride(obj); }
  MHWRender::DrawAPI supportedDrawAPIs() const override { return MHWRender::kOpenGL; }
  MUserData* prepareForDraw(const MDagPath&, const MDagPath&, const MHWRender::MFrameContext&,
                            MUserData* oldData) override {
    auto* data = dynamic_cast<DotData*>(oldData);
    if (!data) {
      if (oldData) ++gForeignSeen;
      data = new DotData;
    }
    ++data->prepared;
    return data;
  }
  bool hasUIDrawables() const override { return true; }
  void addUIDrawables(const MDagPath&, MHWRender::MUIDrawManager& manager, const MHWRender::MFrameContext&,
                      const MUserData* data) override {
    manager.beginDrawable();
    manager.setColor(MColor(0.0f, 1.0f, 0.0f));
    manager.setPointSize(9.0f);
    manager.point(MPoint(0, 0, 0));
    manager.endDrawable();
    gPrepared.push_back(static_cast<const DotData*>(data)->prepared);
  }
};

const MString kClassification("drawdb/geometry/dotLocator");

class DrawTest : public ViewTest {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(loom::dg::registerNodeType("dotLocator", MTypeId(0x7A001), DotLocator::creator, DotLocator::initialize,
                                           MPxNode::kLocatorNode, &kClassification));
  }
  static void TearDownTestSuite() { loom::dg::deregisterNodeType(MTypeId(0x7A001)); }

  void SetUp() override {
    ViewTest::SetUp();
    gForeignSeen = 0;
    gPrepared.clear();
    ASSERT_TRUE(run("loomView -e -size 160 120"));
    MFnCamera(camera()).set(MPoint(0, 0, 20), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 1.0);
  }

  static MDagPath camera() {
    MDagPath path;
    M3dView::active3dView().getCamera(path);
    return path;
  }

  static MObject makeDot(const MPoint& at) {
    MFnDagNode fn;
    MStatus status;
    MObject transform = fn.create("dotLocator", MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    MFnTransform(transform).setTranslation(MVector(at), MSpace::kTransform);
    return transform;
  }

  // The colour of the pixel a world point falls in, from the view's last draw.
  static std::vector<int> pixelAt(const MPoint& p) {
    M3dView view = M3dView::active3dView();
    short x = 0, y = 0;
    EXPECT_TRUE(view.worldToView(p, x, y));
    const loom::view::ViewState& state = loom::view::activeView();
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(state.drawnWidth) + x) * 4;
    return {state.color[i], state.color[i + 1], state.color[i + 2]};
  }
};

void useDotOverride() {
  loom::view::setDrawOverrideFinder([](const std::string& classification) {
    return classification == kClassification.asChar() ? &DotOverride::creator : nullptr;
  });
}

}  // namespace

TEST_F(DrawTest, LegacyDrawIsRecordedAndVisible) {
  ASSERT_TRUE(run("loomView -e -renderer legacy"));
  useDotOverride();  // the legacy renderer draws the legacy way all the same
  makeDot(MPoint(3, 2, 0));
  ASSERT_TRUE(M3dView::active3dView().refresh(false, true));
  EXPECT_EQ(pixelAt(MPoint(3, 2, 0)), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixelAt(MPoint(-3, -2, 0)), (std::vector<int>{92, 92, 92}));  // the background
  EXPECT_EQ(loom::view::glCalls(),
            (std::vector<std::string>{"beginGL", "glPushAttrib 0x1", "glPointSize 9", "glBegin GL_POINTS",
                                      "glColor4f 1 0 0 1", "glVertex3f 0 0 0", "glEnd", "glPopAttrib", "endGL"}));
  EXPECT_TRUE(loom::view::lastOverrideDraws().empty());
}

TEST_F(DrawTest, DrawOverrideDrawsWithItsDataKeptPerObject) {
  useDotOverride();
  makeDot(MPoint(3, 2, 0));
  makeDot(MPoint(-4, -1, 0));
  M3dView view = M3dView::active3dView();
  ASSERT_TRUE(view.refresh());
  EXPECT_EQ(pixelAt(MPoint(3, 2, 0)), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(pixelAt(MPoint(-4, -1, 0)), (std::vector<int>{0, 255, 0}));
  EXPECT_TRUE(loom::view::glCalls().empty());
  ASSERT_EQ(loom::view::lastOverrideDraws().size(), 2u);
  EXPECT_EQ(loom::view::lastOverrideDraws()[0].list.describe(),
            (std::vector<std::string>{"beginDrawable", "setColor 0 1 0 1", "setPointSize 9", "point 0 0 0",
                                      "endDrawable"}));
  // The data of the last prepare comes back: each object's own, counting its draws.
  ASSERT_TRUE(view.refresh());
  ASSERT_TRUE(view.refresh());
  EXPECT_EQ(gPrepared, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  EXPECT_EQ(gForeignSeen, 0);
  // A new creator (a plug-in reloaded) makes new overrides with fresh data.
  useDotOverride();
  ASSERT_TRUE(view.refresh());
  EXPECT_EQ(gPrepared.back(), 1);
}

TEST_F(DrawTest, MeshDepthIsReadWhereItWasDrawn) {
  makeBox(MPoint(-2, -2, -1), MPoint(2, 2, 1));
  M3dView view = M3dView::active3dView();
  ASSERT_TRUE(view.refresh());
  short x = 0, y = 0;
  ASSERT_TRUE(view.worldToView(MPoint(0.5, 0.5, 1), x, y));
  float depth = -1.0f;
  ASSERT_TRUE(view.readDepthMap(static_cast<unsigned short>(x), static_cast<unsigned short>(y), 1, 1,
                                reinterpret_cast<unsigned char*>(&depth), M3dView::kDepth_Float));
  // The front face is 19 units from the eye: the perspective depth of that distance.
  MFnCamera fn(camera());
  const double n = fn.nearClippingPlane(), f = fn.farClippingPlane(), d = 19.0;
  const double expected = ((f + n) / (f - n) - 2.0 * f * n / ((f - n) * d) + 1.0) / 2.0;
  EXPECT_NEAR(depth, expected, 1e-5);
  // Empty space reads 1; a rectangle must stay inside the port.
  float corner[4] = {0, 0, 0, 0};
  ASSERT_TRUE(view.readDepthMap(0, 0, 2, 2, reinterpret_cast<unsigned char*>(corner), M3dView::kDepth_Float));
  for (float c : corner) EXPECT_EQ(c, 1.0f);
  unsigned char byte = 0;
  ASSERT_TRUE(view.readDepthMap(0, 0, 1, 1, &byte, M3dView::kDepth_8));
  EXPECT_EQ(byte, 255);
  EXPECT_FALSE(view.readDepthMap(159, 0, 2, 1, &byte, M3dView::kDepth_8));
  EXPECT_FALSE(view.readDepthMap(0, 120, 1, 1, &byte, M3dView::kDepth_8));
  // The mesh is shaded (lit grey).
  const std::vector<int> face = pixelAt(MPoint(0.5, 0.5, 1));
  EXPECT_EQ(face[0], face[1]);
  EXPECT_GT(face[0], 100);
}

TEST_F(DrawTest, SnapshotWritesThePngAtTheAskedSize) {
  useDotOverride();
  makeDot(MPoint(0, 0, 0));
  const std::string file = ::testing::TempDir() + "view_snapshot.png";
  std::remove(file.c_str());
  ASSERT_TRUE(run("loomSnapshot -f \"" + file + "\" -w 81 -h 61"));
  int w = 0, h = 0, channels = 0;
  unsigned char* image = stbi_load(file.c_str(), &w, &h, &channels, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(w, 81);
  EXPECT_EQ(h, 61);
  // The origin is in the middle of the image (top row first in the file).
  const unsigned char* centre = image + (30 * 81 + 40) * 4;
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 255);
  EXPECT_EQ(image[0], 92);
  stbi_image_free(image);
  // The view keeps its port size.
  EXPECT_EQ(M3dView::active3dView().portWidth(), 160);
  EXPECT_FALSE(run("loomSnapshot -f \"/nonexistent/dir/x.png\""));
  EXPECT_FALSE(run("loomSnapshot -w 10"));
}

TEST_F(DrawTest, SelectFromScreenPicksTheNearestObjectUnderThePixel) {
  makeBox(MPoint(-2, -2, -1), MPoint(2, 2, 1), "farBox");
  makeBox(MPoint(-1, -1, 2), MPoint(1, 1, 3), "nearBox");
  M3dView view = M3dView::active3dView();
  short x = 0, y = 0;
  ASSERT_TRUE(view.worldToView(MPoint(0, 0, 3), x, y));
  ASSERT_TRUE(MGlobal::selectFromScreen(x, y, MGlobal::kReplaceList));
  EXPECT_EQ(activeSelection(), "nearBox");
  ASSERT_TRUE(view.worldToView(MPoint(1.5, 1.5, 1), x, y));
  ASSERT_TRUE(MGlobal::selectFromScreen(x, y, MGlobal::kAddToList));
  EXPECT_EQ(activeSelection(), "nearBox farBox");
  // Just outside the far box: only a wireframe pick near its edge finds it.
  ASSERT_TRUE(view.worldToView(MPoint(2.05, 0, 1), x, y));
  ASSERT_TRUE(MGlobal::selectFromScreen(x, y, MGlobal::kReplaceList, MGlobal::kSurfaceSelectMethod));
  EXPECT_EQ(activeSelection(), "");
  ASSERT_TRUE(MGlobal::selectFromScreen(x, y, MGlobal::kReplaceList, MGlobal::kWireframeSelectMethod));
  EXPECT_EQ(activeSelection(), "farBox");
  EXPECT_FALSE(MGlobal::selectFromScreen(160, 0, MGlobal::kReplaceList));
  EXPECT_EQ(activeSelection(), "farBox");
}

TEST_F(DrawTest, SelectedMeshShowsItsWireframeInTheLeadColour) {
  MObject box = makeBox(MPoint(-2, -2, -1), MPoint(2, 2, 1), "lit");
  M3dView view = M3dView::active3dView();
  // Whether some pixel around the one the point falls in has colour `rgb`.
  auto near = [&](const MPoint& p, std::vector<int> rgb) {
    short x = 0, y = 0;
    EXPECT_TRUE(view.worldToView(p, x, y));
    const loom::view::ViewState& state = loom::view::activeView();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const std::size_t i = (static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(state.drawnWidth) +
                               static_cast<std::size_t>(x + dx)) * 4;
        if (std::vector<int>{state.color[i], state.color[i + 1], state.color[i + 2]} == rgb) return true;
      }
    return false;
  };
  const MPoint edge(2, 0, 1);
  // Unselected: shaded only; with wireframe on shaded, its edges in black.
  ASSERT_TRUE(view.refresh());
  EXPECT_FALSE(near(edge, {0, 0, 0}));
  loom::view::activeView().wireframeOnShaded = true;
  ASSERT_TRUE(view.refresh());
  EXPECT_TRUE(near(edge, {0, 0, 0}));
  ASSERT_TRUE(MGlobal::select(box, MGlobal::kReplaceList));
  ASSERT_TRUE(view.refresh());
  EXPECT_TRUE(near(edge, {66, 255, 163}));
  EXPECT_FALSE(near(edge, {0, 0, 0}));
}
