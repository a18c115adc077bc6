// Pictures as a user takes them: snapshots of the view (shading, wireframes, selected components, display
// modes, framing, image formats) and the UV layout in the unit square, checked by their pixels.

#include <stb_image.h>

#include <functional>

#include "loomhost_run.h"

namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
  friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // RGBA, top row first

  explicit Image(const std::string& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (data) pixels.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
  }
  bool loaded() const { return !pixels.empty(); }
  Rgb at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
  int count(const std::function<bool(const Rgb&)>& wanted) const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += wanted(at(x, y)) ? 1 : 0;
    return n;
  }
  int count(const Rgb& colour) const {
    return count([&](const Rgb& c) { return c == colour; });
  }
  double share(const std::function<bool(const Rgb&)>& wanted) const {
    return static_cast<double>(count(wanted)) / (static_cast<double>(width) * height);
  }
};

const Rgb kBackground{92, 92, 92};
const Rgb kLead{66, 255, 163};
const Rgb kBlack{0, 0, 0};
bool isGrey(const Rgb& c) { return c.r == c.g && c.g == c.b; }
bool isShadedGrey(const Rgb& c) { return isGrey(c) && c.r > 40 && c.r < 230 && !(c == kBackground); }
bool isOrange(const Rgb& c) { return c.r > 150 && c.g > 60 && c.g < c.r - 40 && c.b < 120; }
bool isNotBackground(const Rgb& c) { return !(c == kBackground); }

// Points of the framed cube's picture (640 x 480, the default camera's side): inside its left, right and
// top faces.
constexpr int kLeftFace[2] = {240, 300};
constexpr int kRightFace[2] = {420, 300};
constexpr int kTopFace[2] = {320, 130};

TEST_F(LoomhostTest, SnapshotsShadeMeshesAndDrawTheSelectionsWireframe) {
  const HostRun run = runHost(
      "-c 'polyCube; select -cl; loomSnapshot -frame -f \"plain.png\"'"
      " -c 'select -r pCube1; loomSnapshot -frame -f \"selected.png\"'"
      " -c 'select -cl; modelEditor -e -wireframeOnShaded true modelPanel4; loomSnapshot -frame -f \"wos.png\"'"
      " -c 'modelEditor -q -wos modelPanel4'");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: 1 //")) << run.output;
  const Image plain(path("plain.png")), selected(path("selected.png")), wos(path("wos.png"));
  ASSERT_TRUE(plain.loaded() && selected.loaded() && wos.loaded());
  // Lit grey, each face as bright as it faces the light; no wireframe on an unselected mesh.
  const Rgb left = plain.at(kLeftFace[0], kLeftFace[1]), top = plain.at(kTopFace[0], kTopFace[1]);
  EXPECT_TRUE(isShadedGrey(left)) << left.r;
  EXPECT_TRUE(isShadedGrey(top)) << top.r;
  EXPECT_NE(left.r, top.r);
  EXPECT_EQ(plain.at(5, 5), kBackground);
  EXPECT_EQ(plain.count(kBlack), 0);
  EXPECT_EQ(plain.count(kLead), 0);
  // Selected: its wireframe in the lead colour. With wireframe on shaded: every mesh's, in black.
  EXPECT_GT(selected.count(kLead), 500);
  EXPECT_GT(wos.count(kBlack), 500);
  EXPECT_EQ(wos.count(kLead), 0);
}

TEST_F(LoomhostTest, ADenseMeshShowsNoWireframeUnlessSelected) {
  // A torus of 90000 faces beside a cube, both far from the camera, with wireframe on shaded.
  const HostRun run = runHost(
      "-c 'polyTorus -sx 300 -sy 300; move 8 0 0; polyCube -w 3 -h 3 -d 3; move -8 0 0; select -cl;"
      " modelEditor -e -wos 1 modelPanel4'"
      " -c 'loomSnapshot -f \"both.png\"; hide pCube1; loomSnapshot -f \"torus.png\"'"
      " -c 'select -r pTorus1; loomSnapshot -f \"selected.png\"'");
  ASSERT_EQ(run.status, 0) << run.output;
  const Image both(path("both.png")), torus(path("torus.png")), selected(path("selected.png"));
  ASSERT_TRUE(both.loaded() && torus.loaded() && selected.loaded());
  EXPECT_GT(both.count(kBlack), 50);    // the cube's edges
  EXPECT_EQ(torus.count(kBlack), 0);    // the torus: shaded only
  EXPECT_GT(torus.share(isShadedGrey), 0.002);
  // Selected, its wireframe tints it in the lead colour, the shading still seen through.
  auto tinted = [](const Rgb& c) { return c.g > c.r + 10 && c.g > c.b + 5; };
  EXPECT_GT(selected.count(tinted), 300);
  EXPECT_EQ(selected.count(kLead), 0);
}

TEST_F(LoomhostTest, SelectedComponentsShowInTheSelectionColours) {
  const HostRun run = runHost(
      "-c 'polyCube; select -r pCube1.f[1]; hilite pCube1; loomSnapshot -frameAll -f \"face.png\"'"
      " -c 'select -r pCube1.e[4:7]; loomSnapshot -frameAll -f \"edges.png\"'"
      " -c 'selectMode -component; selectType -vertex true; select -r pCube1.vtx[2:5];"
      " loomSnapshot -frameAll -f \"vertices.png\"'");
  ASSERT_EQ(run.status, 0) << run.output;
  const Image face(path("face.png")), edges(path("edges.png")), vertices(path("vertices.png"));
  ASSERT_TRUE(face.loaded() && edges.loaded() && vertices.loaded());
  EXPECT_TRUE(isOrange(face.at(kTopFace[0], kTopFace[1]))) << face.at(kTopFace[0], kTopFace[1]);  // tinted
  EXPECT_TRUE(isShadedGrey(face.at(kLeftFace[0], kLeftFace[1]))) << face.at(kLeftFace[0], kLeftFace[1]);
  EXPECT_GT(face.count([](const Rgb& c) { return c == Rgb{0, 153, 255}; }), 200);  // the hilited wireframe
  EXPECT_GT(edges.count(isOrange), 300);
  EXPECT_EQ(edges.count(isOrange) > 0 && isOrange(edges.at(kTopFace[0], kTopFace[1])), false);
  EXPECT_GT(vertices.count([](const Rgb& c) { return c == Rgb{255, 217, 0}; }), 30);  // selected points
  EXPECT_GT(vertices.count([](const Rgb& c) { return c == Rgb{153, 0, 153}; }), 10);  // the others' dots
}

TEST_F(LoomhostTest, DisplayAppearanceDrawsTheWholeViewThatWay) {
  const HostRun run = runHost(
      "-c 'polyCube; select -cl'"
      " -c 'modelEditor -e -displayAppearance wireframe modelPanel4; loomSnapshot -fr -f \"wire.png\"'"
      " -c 'modelEditor -q -da modelPanel4'"
      " -c 'modelEditor -e -da boundingBox modelPanel4; loomSnapshot -fr -f \"box.png\"'"
      " -c 'modelEditor -e -da flatShaded modelPanel4; loomSnapshot -fr -f \"flat.png\"'"
      " -c 'modelEditor -e -da nonsense modelPanel4'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("// Result: wireframe //")) << run.output;
  EXPECT_TRUE(run.shows("Invalid display appearance 'nonsense'")) << run.output;
  const Image wire(path("wire.png")), box(path("box.png")), flat(path("flat.png"));
  ASSERT_TRUE(wire.loaded() && box.loaded() && flat.loaded());
  EXPECT_EQ(wire.count(isShadedGrey), 0);  // lines only
  EXPECT_GT(wire.count(kBlack), 500);
  EXPECT_GT(box.count(kBlack), 500);
  EXPECT_TRUE(isShadedGrey(flat.at(kLeftFace[0], kLeftFace[1])));
}

TEST_F(LoomhostTest, ViewFitFramesTheSelectionOrEverything) {
  const HostRun run = runHost(
      "-c 'polyCube; polySphere; move 6 0 0; select -cl; loomSnapshot -f \"far.png\"'"
      " -c 'file -rename \"s.loom\"; file -save; loomSnapshot -frame -f \"framed.png\"; xform -q -ws -t persp'"
      " -c 'file -q -modified'"
      " -c 'viewFit; loomSnapshot -f \"all.png\"'"
      " -c 'select -r pCube1; viewFit -fitFactor 0.5; loomSnapshot -f \"half.png\"'"
      " -c 'viewFit -allObjects top'");
  ASSERT_EQ(run.status, 0) << run.output;
  // The framed snapshot put the camera back: it is still where a new scene has it, and nothing changed.
  EXPECT_TRUE(run.shows("// Result: 28 21 28 //")) << run.output;
  EXPECT_TRUE(run.shows("// Result: 0 //")) << run.output;
  const Image far(path("far.png")), framed(path("framed.png")), all(path("all.png")), half(path("half.png"));
  ASSERT_TRUE(far.loaded() && framed.loaded() && all.loaded() && half.loaded());
  EXPECT_LT(far.share(isNotBackground), 0.02);
  EXPECT_GT(all.share(isNotBackground), 3 * far.share(isNotBackground));
  EXPECT_NEAR(all.share(isNotBackground), framed.share(isNotBackground), 0.005);
  // The selected cube alone, at half the fit: in the middle of the picture.
  EXPECT_TRUE(isShadedGrey(half.at(300, 240)) || half.at(300, 240) == kLead) << half.at(300, 240);
  EXPECT_GT(half.share(isNotBackground), far.share(isNotBackground));
}

TEST_F(LoomhostTest, TheImageFormatComesFromTheExtension) {
  const HostRun run = runHost(
      "-c 'polyCube; loomSnapshot -w 64 -h 48 -f \"a.jpg\"; loomSnapshot -w 64 -h 48 -f \"a.BMP\";"
      " loomSnapshot -w 64 -h 48 -f \"a.tga\"; loomSnapshot -w 64 -h 48 -f \"a.png\"'"
      " -c 'loomSnapshot -f \"a.tif\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("loomSnapshot: cannot tell the image format of 'a.tif' from its extension: use png, jpg, "
                        "bmp or tga.")) << run.output;
  EXPECT_EQ(readFile(path("a.jpg")).substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(readFile(path("a.BMP")).substr(0, 2), "BM");
  EXPECT_EQ(readFile(path("a.png")).substr(1, 3), "PNG");
  for (const char* file : {"a.jpg", "a.BMP", "a.tga", "a.png"}) {
    const Image image(path(file));
    EXPECT_TRUE(image.loaded()) << file;
    EXPECT_EQ(image.width, 64) << file;
  }
  EXPECT_FALSE(std::filesystem::exists(path("a.tif")));
}

TEST_F(LoomhostTest, UvSnapshotDrawsTheLayoutInTheUnitSquare) {
  const HostRun run = runHost(
      "-c 'polyCube; select -r pCube1; uvSnapshot -n \"cube.png\" -xr 256 -yr 256'"
      " -c 'polyPlane -sx 1 -sy 1; select -r pPlane1; uvSnapshot -aa -n \"plane.png\" -xr 200 -yr 200'"
      " -c 'polyEditUV -su -1 -pu 0.5 -pv 0.5 pPlane1.map[*]; uvSnapshot -o -n \"plane.png\" -xr 200 -yr 200'"
      " -c 'uvSnapshot -n \"plane.png\"'");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_TRUE(run.shows("uvSnapshot: 'plane.png' already exists: use -overwrite to replace it.")) << run.output;
  const Image cube(path("cube.png"));
  ASSERT_TRUE(cube.loaded());
  EXPECT_EQ(cube.width, 256);
  // The cube's one shell, in the middle of the square, filled; its seams drawn; the rest is background.
  const Rgb middle = cube.at(128, 128);
  EXPECT_FALSE(isGrey(middle)) << middle.r << " " << middle.g << " " << middle.b;
  EXPECT_TRUE(isGrey(cube.at(10, 128)));
  EXPECT_GT(cube.count(isOrange), 300);
  // The plane's one face: its border is where the mesh ends (white); turned over, it is filled red.
  const Image plane(path("plane.png"));
  ASSERT_TRUE(plane.loaded());
  EXPECT_GT(plane.count([](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 300);
  const Rgb turned = plane.at(100, 100);
  EXPECT_GT(turned.r, 150);
  EXPECT_LT(turned.g, 100);
}

}  // namespace
