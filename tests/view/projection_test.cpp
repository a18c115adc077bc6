// Cameras and the projection of the views: pixel-exact aiming, round trips, and what lies outside.

#include <cmath>
#include <utility>

#include <maya/MFloatMatrix.h>
#include <maya/MFnCamera.h>
#include <maya/MFnTransform.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

#include "view_fixture.h"

namespace {

// Fails the current test when the view has no camera, but still returns the path so the caller
// goes on.
MDagPath cameraOf(M3dView& view) {
  MDagPath camera;
  EXPECT_TRUE(view.getCamera(camera));
  return camera;
}

// Distance from `p` to the line through `origin` along unit `direction`.
double distanceToRay(const MPoint& p, const MPoint& origin, const MVector& direction) {
  // Takes away d's part along the direction and keeps the rest, which needs a unit direction:
  // p=(1,1,0), origin 0 and direction (1,0,0) give d*direction=1, a rest of (0,1,0) and a distance
  // of 1.
  const MVector d = p - origin;
  return (d - direction * (d * direction)).length();
}

}  // namespace

TEST_F(ViewTest, EveryNewSceneHasTheFourDefaultCamerasInFourViews) {
  ASSERT_EQ(M3dView::numberOf3dViews(), 4u);
  const char* const names[] = {"perspShape", "topShape", "frontShape", "sideShape"};
  const bool ortho[] = {false, true, true, true};
  // The view index picks the entry of names and ortho, so the views come in the order persp, top,
  // front, side.
  for (unsigned i = 0; i < 4; ++i) {
    M3dView view;
    ASSERT_TRUE(M3dView::get3dView(i, view));
    MDagPath camera = cameraOf(view);
    EXPECT_EQ(std::string(camera.partialPathName().asChar()), names[i]);
    EXPECT_EQ(MFnCamera(camera).isOrtho(), ortho[i]) << names[i];
  }
  M3dView none;
  // Index 4 is one past the last of the four views and is refused.
  EXPECT_FALSE(M3dView::get3dView(4, none));
  // A new scene: the views find new cameras of the same names.
  loom::dg::resetScene();
  M3dView active = M3dView::active3dView();
  EXPECT_EQ(std::string(cameraOf(active).fullPathName().asChar()), "|persp|perspShape");
}

TEST_F(ViewTest, CameraLensFollowsTheFilmBackAndSetPlacesTheCamera) {
  M3dView view = M3dView::active3dView();
  MFnCamera fn(cameraOf(view));
  // A 36 mm film back behind a 35 mm lens.
  EXPECT_NEAR(fn.horizontalFieldOfView(), 2.0 * std::atan(18.0 / 35.0), 1e-4);
  EXPECT_NEAR(fn.aspectRatio(), 1.5, 1e-4);

  // The direction (0,0,-2) is kept as a unit vector, and right is view × up: (0,0,-1) × (0.2,1,0)
  // = (1,-0.2,0), as the checks below expect.
  ASSERT_TRUE(fn.set(MPoint(1, 2, 3), MVector(0, 0, -2), MVector(0.2, 1, 0), 0.8, 2.0));
  EXPECT_TRUE(fn.eyePoint(MSpace::kWorld).isEquivalent(MPoint(1, 2, 3), 1e-9));
  EXPECT_TRUE(fn.viewDirection(MSpace::kWorld).isEquivalent(MVector(0, 0, -1), 1e-9));
  EXPECT_TRUE(fn.upDirection(MSpace::kWorld).isEquivalent(MVector(0.2, 1, 0).normal(), 1e-9));
  EXPECT_TRUE(fn.rightDirection(MSpace::kWorld).isEquivalent(MVector(1, -0.2, 0).normal(), 1e-9));
  EXPECT_NEAR(fn.horizontalFieldOfView(), 0.8, 1e-9);
  EXPECT_NEAR(fn.aspectRatio(), 2.0, 1e-9);

  ASSERT_TRUE(fn.setCenterOfInterestPoint(MPoint(1, 2, -7), MSpace::kWorld));
  // From the eye (1,2,3) to (1,2,-7) is 10 along z.
  EXPECT_NEAR(fn.centerOfInterest(), 10.0, 1e-9);
  EXPECT_TRUE(fn.centerOfInterestPoint(MSpace::kWorld).isEquivalent(MPoint(1, 2, -7), 1e-9));

  // Refused values leave the camera as it was.
  EXPECT_FALSE(fn.set(MPoint(), MVector(0, 1, 0), MVector(0, 1, 0), 0.8, 1.0));
  EXPECT_FALSE(fn.setHorizontalFieldOfView(-1.0));
  EXPECT_FALSE(fn.setOrthoWidth(0.0));
  EXPECT_TRUE(fn.eyePoint(MSpace::kWorld).isEquivalent(MPoint(1, 2, 3), 1e-9));
  EXPECT_NEAR(fn.horizontalFieldOfView(), 0.8, 1e-9);
}

struct AimCase {
  const char* name;
  bool ortho;
  MPoint eye;
  MVector direction;
  int width, height;
};

class AimTest : public ViewTest, public ::testing::WithParamInterface<AimCase> {};

// A point on the ray through a pixel's centre projects back into that pixel, and the ray of the pixel a
// point projects to passes within that pixel's footprint of the point.
TEST_P(AimTest, RoundTripsArePixelExact) {
  const AimCase& c = GetParam();
  ASSERT_TRUE(run("loomView -e -size " + std::to_string(c.width) + " " + std::to_string(c.height)));
  M3dView view = M3dView::active3dView();
  MFnCamera fn(cameraOf(view));
  // set accepts this up even though it is not perpendicular to every case's direction.
  ASSERT_TRUE(fn.set(c.eye, c.direction, MVector(0, 1, 0.1), 0.9, 1.5));
  ASSERT_TRUE(fn.setIsOrtho(c.ortho));
  // The width of 12 matters only in the orthographic case, where it also gives the pixel size
  // below.
  ASSERT_TRUE(fn.setOrthoWidth(12.0));
  // Both corners, a pixel near the corner and one inside the port; each pixel's ray must come back
  // to that same pixel.
  const short pixels[][2] = {{0, 0}, {static_cast<short>(c.width - 1), static_cast<short>(c.height - 1)},
                             {17, 5}, {static_cast<short>(c.width / 2), static_cast<short>(c.height / 3)}};
  for (const auto& px : pixels) {
    MPoint nearPt, farPt;
    ASSERT_TRUE(view.viewToWorld(px[0], px[1], nearPt, farPt));
    MPoint origin;
    MVector direction;
    // The second overload gives the same ray as an origin, equal to the near point, and a unit
    // direction.
    ASSERT_TRUE(view.viewToWorld(px[0], px[1], origin, direction));
    EXPECT_TRUE(origin.isEquivalent(nearPt, 1e-9));
    EXPECT_NEAR(direction.length(), 1.0, 1e-12);
    // Near, middle and far points on the ray must all land back in the starting pixel.
    for (double along : {0.5, 3.0, 40.0}) {
      const MPoint p = origin + direction * along;
      short x = -1, y = -1;
      MStatus status;
      ASSERT_TRUE(view.worldToView(p, x, y, &status)) << c.name << " " << px[0] << "," << px[1];
      EXPECT_TRUE(status);
      EXPECT_EQ(x, px[0]) << c.name << " at " << along;
      EXPECT_EQ(y, px[1]) << c.name << " at " << along;
    }
  }
  // World to view to world: the ray passes within one pixel's width of the point.
  const MPoint target = c.eye + c.direction * 5.0 + MVector(0.3, -0.2, 0.1);
  short x = 0, y = 0;
  ASSERT_TRUE(view.worldToView(target, x, y));
  MPoint origin;
  MVector direction;
  view.viewToWorld(x, y, origin, direction);
  // One pixel's size at the target: 12 units over the width when orthographic, otherwise 2
  // tan(0.45), half the 0.9 field of view, times the distance over the width. A point anywhere in
  // a square pixel lies within half its diagonal, about 0.71 of a width, of the centre ray, so the
  // limit is 0.75.
  const double pixelSize = c.ortho ? 12.0 / c.width : 2.0 * std::tan(0.45) * (target - c.eye).length() / c.width;
  EXPECT_LT(distanceToRay(target, origin, direction), pixelSize * 0.75);
}

// Each case's name becomes the name of its test.
INSTANTIATE_TEST_SUITE_P(Cameras, AimTest,
                         ::testing::Values(AimCase{"perspective", false, MPoint(2, 3, 10), MVector(0, 0, -1), 320, 240},
                                           AimCase{"tilted", false, MPoint(-4, 6, 5), MVector(1, -1, -1), 200, 300},
                                           AimCase{"orthographic", true, MPoint(0, 50, 0), MVector(0.1, -1, 0), 256, 128}),
                         [](const ::testing::TestParamInfo<AimCase>& param) { return std::string(param.param.name); });

TEST_F(ViewTest, PointsOutsideThePortOrBehindTheCameraAreNotInView) {
  ASSERT_TRUE(run("loomView -e -size 100 50"));
  M3dView view = M3dView::active3dView();
  MFnCamera fn(cameraOf(view));
  // A 90 degree field at depth 10 spans x from -10 to 10 over 100 pixels, 0.2 units each; the 100
  // by 50 port leaves y from -5 to 5.
  ASSERT_TRUE(fn.set(MPoint(0, 0, 0), MVector(0, 0, -1), MVector(0, 1, 0), M_PI / 2.0, 1.0));
  short x = 7, y = 9;
  // 90 degrees across: x = +-depth spans the width; the port's aspect halves the height.
  EXPECT_TRUE(view.worldToView(MPoint(0, 0, -10), x, y));
  // (0/10 + 1) × 50 = 50 and (0/5 + 1) × 25 = 25; pixels count from the lower left.
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 25);
  // x is (-0.999 + 1) × 50 = 0.05 and y is (-0.998 + 1) × 25 = 0.05, both floored to 0.
  EXPECT_TRUE(view.worldToView(MPoint(-9.99, -4.99, -10), x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = 7;
  y = 9;
  // 10.01 would land at 100.05, past the last column, 99.
  EXPECT_FALSE(view.worldToView(MPoint(10.01, 0, -10), x, y));   // right of the port
  EXPECT_FALSE(view.worldToView(MPoint(0, 5.01, -10), x, y));    // above it
  EXPECT_FALSE(view.worldToView(MPoint(0, 0, 10), x, y));        // behind the camera
  EXPECT_FALSE(view.worldToView(MPoint(0, 0, 0), x, y));         // at the eye
  // A point that is not in view leaves x and y as they were.
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
  EXPECT_EQ(view.portWidth(), 100);
  EXPECT_EQ(view.portHeight(), 50);
}

// The projection is read from the camera once and reused: every way the camera can change between two
// projections must show in the second.
TEST_F(ViewTest, ProjectionFollowsEveryChangeOfTheCameraBetweenTwoCalls) {
  ASSERT_TRUE(run("loomView -e -size 100 50"));
  M3dView view = M3dView::active3dView();
  MFnCamera fn(cameraOf(view));
  ASSERT_TRUE(fn.set(MPoint(0, 0, 0), MVector(0, 0, -1), MVector(0, 1, 0), M_PI / 2.0, 1.0));
  const MPoint target(2, 1, -10);
  auto pixel = [&](M3dView& v) {
    short x = -1, y = -1;
    v.worldToView(target, x, y);
    return std::make_pair(x, y);
  };
  const auto start = pixel(view);
  // x = (2/10 + 1) × 50 = 60 and y = (1/5 + 1) × 25 = 30.
  EXPECT_EQ(start, std::make_pair(short{60}, short{30}));

  MDagPath camera = cameraOf(view);
  MObject cameraTransform = camera.transform();
  MFnTransform place(cameraTransform);
  ASSERT_TRUE(place.setTranslation(MVector(1, 0, 0), MSpace::kTransform));  // the transform moves
  // With the camera at x = 1 the target is 1 unit to its right: (0.1 + 1) × 50 = 55.
  EXPECT_EQ(pixel(view), std::make_pair(short{55}, short{30}));
  ASSERT_TRUE(place.setTranslation(MVector(0, 0, 0), MSpace::kTransform));
  EXPECT_EQ(pixel(view), start);

  MFnTransform rig;
  rig.create();
  ASSERT_TRUE(rig.setTranslation(MVector(0, 1, 0), MSpace::kTransform));
  ASSERT_TRUE(rig.addChild(cameraTransform));  // a moved parent moves it
  // The parent lifts the camera to y = 1, level with the target, so y becomes 25.
  EXPECT_EQ(pixel(view), std::make_pair(short{60}, short{25}));
  ASSERT_TRUE(rig.setTranslation(MVector(0, 0, 0), MSpace::kTransform));
  EXPECT_EQ(pixel(view), start);

  MFnCamera lens(camera);
  ASSERT_TRUE(lens.setHorizontalFieldOfView(M_PI / 3.0));  // the lens changes
  // A narrower field of view moves the target farther from the centre, into a different pixel.
  EXPECT_NE(pixel(view), start);
  ASSERT_TRUE(lens.setHorizontalFieldOfView(M_PI / 2.0));
  EXPECT_EQ(pixel(view), start);

  ASSERT_TRUE(run("loomView -e -size 200 100"));  // the port changes
  // Doubling the port doubles the pixel for the same normalised position: 60 becomes 120 and 30
  // becomes 60.
  EXPECT_EQ(pixel(view), std::make_pair(short{120}, short{60}));
  ASSERT_TRUE(run("loomView -e -size 100 50"));

  ASSERT_TRUE(run("loomView -e -camera top"));  // another camera
  EXPECT_NE(pixel(view), start);
}

TEST_F(ViewTest, ViewMatricesAreOpenGlsInRowVectorForm) {
  ASSERT_TRUE(run("loomView -e -size 200 100"));
  M3dView view = M3dView::active3dView();
  MFnCamera fn(cameraOf(view));
  ASSERT_TRUE(fn.set(MPoint(1, 2, 3), MVector(-1, -1, -1), MVector(0, 1, 0), 1.0, 1.0));
  MMatrix modelView, projection;
  ASSERT_TRUE(view.modelViewMatrix(modelView));
  ASSERT_TRUE(view.projectionMatrix(projection));
  // A point's clip coordinates land in the pixel worldToView names.
  const MPoint p(-2, -1.5, -2.5);
  // Row vectors: the point goes on the left and meets the model-view matrix before the projection.
  const MPoint clip = p * modelView * projection;
  // Clip over w runs from -1 to 1 across the port; adding one and multiplying by half of 200 by
  // 100 gives window pixels.
  const double wx = (clip.x / clip.w + 1.0) * 100.0;
  const double wy = (clip.y / clip.w + 1.0) * 50.0;
  short x = 0, y = 0;
  ASSERT_TRUE(view.worldToView(p, x, y));
  EXPECT_EQ(x, static_cast<short>(std::floor(wx)));
  EXPECT_EQ(y, static_cast<short>(std::floor(wy)));
  // A depth between -1 and 1 puts the point between the near and far planes.
  EXPECT_GT(clip.z / clip.w, -1.0);
  EXPECT_LT(clip.z / clip.w, 1.0);
}

TEST_F(ViewTest, ViewCommandChecksEverythingBeforeChangingAnything) {
  // One bad renderer name refuses the whole command, so the valid size is not applied either and
  // the port stays 640 wide.
  EXPECT_FALSE(run("loomView -e -size 300 200 -renderer dx12"));
  EXPECT_EQ(M3dView::active3dView().portWidth(), 640);
  EXPECT_FALSE(run("loomView -e -size 0 10"));
  // Only four views exist, so index 9 is refused.
  EXPECT_FALSE(run("loomView -e -activate 9"));
  EXPECT_FALSE(run("loomView -e -camera nothing"));
  ASSERT_TRUE(run("loomView -e -activate 1"));
  MDagPath camera;
  M3dView::active3dView().getCamera(camera);
  EXPECT_EQ(std::string(camera.partialPathName().asChar()), "topShape");
  ASSERT_TRUE(run("loomView -e -camera persp -renderer legacy"));
  EXPECT_EQ(runString("loomView -q -camera"), "perspShape");
  // The renderer is set per view: legacy changes the active view, while view 0 keeps Viewport 2.0.
  EXPECT_EQ(M3dView::active3dView().getRendererName(nullptr), M3dView::kDefaultQualityRenderer);
  M3dView first;
  M3dView::get3dView(0, first);
  EXPECT_EQ(first.getRendererName(nullptr), M3dView::kViewport2Renderer);
}
