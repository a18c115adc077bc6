/*
 * Tests the OBJ reader and writer. parseObj and formatObj convert between text and ObjData,
 * readObj and writeObj do the same through files, and fromMesh and toMesh convert between ObjData
 * and Mesh. ObjData holds points, a corner count per face, zero-based vertex ids in connects, and
 * per-corner uvIds and normalIds in which -1 means none. The tests check that floats round-trip
 * bit for bit, that writing the same data twice gives the same text, and that the statements real
 * files hold are read. They also check that each listed malformed input is refused with a
 * "file:line: " message and leaves the output data as it was.
 */
#include "mesh/obj_io.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <unistd.h>

#include "mesh/primitives.h"
#include "mesh/validity.h"

namespace loom::mesh {
namespace {

// A parse failure is only a non-fatal expectation, so the caller still gets back whatever the data
// holds and the test goes on.
ObjData parseOrFail(const std::string& text) {
  ObjData data;
  std::string error;
  EXPECT_TRUE(parseObj(text, "test.obj", data, error)) << error;
  return data;
}

// Compares the bytes rather than using ==, so 0.0f and -0.0f count as different and a lost sign of
// zero is caught.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Floats whose shortest decimal needs all nine digits, and some that are awkward in other ways.
std::vector<Vec3f> awkwardPoints() {
  // The fixed seed gives the same points on every run, so a failing point index can be reproduced.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> any(-1000.0f, 1000.0f);
  // Hand-picked values: thirds that binary cannot hold exactly, a tiny value, one near the float
  // maximum, and both signed zeros.
  std::vector<Vec3f> points{{0.1f, 1.0f / 3.0f, -2.0f / 3.0f}, {1e-7f, -1e-30f, 3.4e38f}, {0.0f, -0.0f, 123456.789f}};
  // Scaling y by 1e-6 and z by 1e6 spreads the exponents widely across the 200 random points.
  for (int i = 0; i < 200; ++i) points.push_back({any(random), any(random) * 1e-6f, any(random) * 1e6f});
  return points;
}

TEST(ObjIo, RoundTripKeepsEveryBit) {
  ObjData data;
  data.points = awkwardPoints();
  const int n = static_cast<int>(data.points.size());
  // A fan of triangles and one polygon over all points, mixed: UVs on some faces, normals on others.
  for (int i = 1; i + 1 < n; i += 2) {
    data.counts.push_back(3);
    data.connects.insert(data.connects.end(), {0, i, i + 1});
  }
  data.counts.push_back(n);
  // The polygon visits every vertex once, in reverse order.
  for (int i = 0; i < n; ++i) data.connects.push_back(n - 1 - i);
  for (const Vec3f& p : data.points) {
    data.us.push_back(p.x * 1e-3f);
    data.vs.push_back(p.y);
    data.normals.push_back({p.z, p.x, p.y});
  }
  const std::size_t corners = data.connects.size();
  data.uvIds.assign(corners, -1);
  data.normalIds.assign(corners, -1);
  for (std::size_t k = 0; k < corners; ++k) {
    // Corners 0..302 map to triangles 0..100. Every polygon corner clamps to face 101 (k = 505
    // gives 168, clamped to 101), so as face 101 it gets neither UVs (101 is odd) nor normals (101
    // % 3 is 2).
    const std::size_t face = std::min(k / 3, data.counts.size() - 1);
    // There is one UV per point, so the UV id can reuse the vertex id.
    if (face % 2 == 0) data.uvIds[k] = data.connects[k];
    // Shifting by 5 makes normal ids differ from vertex ids, so a writer that emitted the vertex
    // index for the normal would fail.
    if (face % 3 == 0) data.normalIds[k] = (data.connects[k] + 5) % n;
  }

  std::string text, error;
  ASSERT_TRUE(formatObj(data, text, error)) << error;
  const ObjData back = parseOrFail(text);
  EXPECT_EQ(back.counts, data.counts);
  EXPECT_EQ(back.connects, data.connects);
  EXPECT_EQ(back.uvIds, data.uvIds);
  EXPECT_EQ(back.normalIds, data.normalIds);
  ASSERT_EQ(back.points.size(), data.points.size());
  ASSERT_EQ(back.us.size(), data.us.size());
  ASSERT_EQ(back.normals.size(), data.normals.size());
  for (std::size_t i = 0; i < data.points.size(); ++i) {
    EXPECT_TRUE(sameBits(back.points[i].x, data.points[i].x) && sameBits(back.points[i].y, data.points[i].y) &&
                sameBits(back.points[i].z, data.points[i].z))
        << "point " << i;
    EXPECT_TRUE(sameBits(back.us[i], data.us[i]) && sameBits(back.vs[i], data.vs[i])) << "uv " << i;
    EXPECT_TRUE(sameBits(back.normals[i].x, data.normals[i].x)) << "normal " << i;
  }
  std::string again;
  ASSERT_TRUE(formatObj(back, again, error));
  // Formatting the parsed data must give identical text, so number formatting and corner forms are
  // stable.
  EXPECT_EQ(again, text) << "written twice, the same text";
}

// Through a file and a Mesh: points, faces, the UV set and user normals come back.
TEST(ObjIo, MeshThroughAFile) {
  Mesh cube;
  ASSERT_TRUE(makeCube({1.5f, 2, 0.7f, 2, 1, 3}, cube, nullptr));
  cube.setFaceVertexNormal(5, {0, 0, 1});  // face 1 is corners 4 to 7
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("loom_obj_io_" + std::to_string(::getpid()) + ".obj");
  std::string error;
  ASSERT_TRUE(writeObj(path.string(), fromMesh(cube), error)) << error;
  ObjData data;
  ASSERT_TRUE(readObj(path.string(), data, error)) << error;
  // The file is removed right after reading, before any later ASSERT can leave the test early.
  std::filesystem::remove(path);
  Mesh back;
  ASSERT_TRUE(toMesh(data, back, error)) << error;
  std::string why;
  EXPECT_TRUE(validate(back, &why)) << why;
  // Exact equality is expected here because the writer keeps every bit of a float.
  EXPECT_EQ(back.points(), cube.points());
  EXPECT_EQ(back.counts(), cube.counts());
  EXPECT_EQ(back.connects(), cube.connects());
  ASSERT_EQ(back.numUvSets(), 1);
  EXPECT_EQ(back.uvSet(0).u, cube.uvSet(0).u);
  EXPECT_EQ(back.uvSet(0).v, cube.uvSet(0).v);
  EXPECT_EQ(back.uvSet(0).faceVertexUvs, cube.uvSet(0).faceVertexUvs);
  ASSERT_TRUE(back.hasUserNormals());
  EXPECT_EQ(back.userNormal(5), (Vec3f{0, 0, 1}));
  EXPECT_TRUE(back.isFaceVertexNormalLocked(4)) << "the rest of a locked face comes back locked";
  // Corners 3 and 8 lie just outside face 1, so locking must stop at the face's own corners.
  EXPECT_FALSE(back.isFaceVertexNormalLocked(3));
  EXPECT_FALSE(back.isFaceVertexNormalLocked(8));
}

// What real files contain besides the mesh, and the forms of a corner.
TEST(ObjIo, ReadsWhatRealFilesHold) {
  // CRLF endings, mtllib, o, g, usemtl and s lines are skipped. Extra vertex values, a third vt
  // value, a leading "+", "1." and "-.5" are accepted. The l line adds no face.
  const ObjData data = parseOrFail(
      "# made by hand\r\n"
      "mtllib scene.mtl\r\n"
      "o thing\n"
      "v 0 0 0\n"
      "v 1 0 0 1.0\n"  // a weight
      "v 1 1 0 0.5 0.5 0.5\n"  // a colour
      "v 0 1 0\n"
      "  v  +2.5e0 1. -.5\n"
      "vt 0 0\nvt 1 0\nvt 1 1 0\nvt 0 1\n"
      "vn 0 0 1\n"
      "\n"
      "g front\nusemtl red\ns 1\n"
      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
      "g side\ns off\n"
      "f -4 -3 -1\n"  // relative: 2 3 5
      "f 2//1 5//1 3//1\n"
      "l 1 2\n"
      "f 1/1 2/2 3/3\n");
  EXPECT_EQ(data.points.size(), 5u);
  EXPECT_EQ(data.points[4].x, 2.5f);
  EXPECT_EQ(data.points[4].z, -0.5f);
  EXPECT_EQ(data.counts, (std::vector<int>{4, 3, 3, 3}));
  // With five vertices defined, "f -4 -3 -1" resolves to 1-based 2, 3 and 5, which are ids 1, 2
  // and 4.
  EXPECT_EQ(data.connects, (std::vector<int>{0, 1, 2, 3, 1, 2, 4, 1, 4, 2, 0, 1, 2}));
  // The relative face and the "v//vn" face carry no UV, so their corners hold -1.
  EXPECT_EQ(data.uvIds, (std::vector<int>{0, 1, 2, 3, -1, -1, -1, -1, -1, -1, 0, 1, 2}));
  EXPECT_EQ(data.normalIds, (std::vector<int>{0, 0, 0, 0, -1, -1, -1, 0, 0, 0, -1, -1, -1}));
  // "vt 1 1 0" still counts as one UV.
  EXPECT_EQ(data.us.size(), 4u);
}

// tinyobjloader counts corners in a byte; a big polygon must survive.
TEST(ObjIo, PolygonOfManyCorners) {
  // Three hundred corners is past what a byte can count, and the triangle after it checks that
  // parsing carries on correctly after the big face.
  std::string text;
  const int n = 300;
  for (int i = 0; i < n; ++i) text += "v " + std::to_string(i) + " " + std::to_string(i % 7) + " 0\n";
  text += "f";
  for (int i = 1; i <= n; ++i) text += " " + std::to_string(i);
  text += "\nf 1 2 3\n";
  const ObjData data = parseOrFail(text);
  EXPECT_EQ(data.counts, (std::vector<int>{n, 3}));
  EXPECT_EQ(data.connects.size(), static_cast<std::size_t>(n + 3));
  // The big face's last corner is 1-based 300, stored as id 299.
  EXPECT_EQ(data.connects[static_cast<std::size_t>(n - 1)], n - 1);
}

TEST(ObjIo, MalformedInputNamesTheLine) {
  // Three vertices, one UV and no normals, so vertex index 4, UV index 2 and any normal index are
  // out of range.
  const std::string head = "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\n";  // lines 1-4
  struct Case {
    const char* name;
    std::string text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"coordinate not a number", head + "v 1 x 0\n", 5, "'x' is not a number"},
      {"number with junk", head + "v 1 2 3.0.1\n", 5, "'3.0.1' is not a number"},
      {"truncated vertex", head + "v 1 2", 5, "a vertex needs x, y and z"},
      {"truncated uv", head + "vt 0.5\n", 5, "texture coordinate needs u and v"},
      {"normal of two", head + "vn 0 1\n", 5, "normal needs x, y and z"},
      {"too many values", head + "vn 0 1 0 1\n", 5, "too many values"},
      {"face of two", head + "f 1 2\n", 5, "at least 3 corners"},
      {"truncated face", head + "f 1 2 3\nf 1 2", 6, "at least 3 corners"},
      {"index zero", head + "f 0 1 2\n", 5, "vertex index 0"},
      {"index past the end", head + "f 1 2 4\n", 5, "vertex index 4 out of range (3 defined)"},
      {"forward reference", "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n", 2, "vertex index 2 out of range"},
      {"relative past the start", head + "f -1 -2 -4\n", 5, "vertex index -4 out of range"},
      {"uv index past the end", head + "f 1/1 2/2 3/1\n", 5, "texture coordinate index 2 out of range"},
      {"normal with none defined", head + "f 1//1 2//1 3//1\n", 5, "normal index 1 out of range (0 defined)"},
      {"huge index", head + "f 1 2 99999999999999999999\n", 5, "out of range"},
      {"slash without uv", head + "f 1/ 2/ 3/\n", 5, "missing texture coordinate index"},
      {"slash without normal", head + "f 1/1/ 2/1/ 3/1/\n", 5, "missing normal index"},
      {"junk after a corner", head + "f 1 2 3x\n", 5, "malformed corner '3x'"},
      {"vertex twice", head + "f 1 2 1\n", 5, "uses vertex 1 twice"},
      {"unknown statement", head + "\n# fine\nv1.0 2 3\n", 7, "unknown statement 'v1.0'"},
      {"too large for a float", head + "v 0 0 1\nvt 1 1e300\n", 6, "too large for a float"},
      {"binary garbage", head + std::string("\x7f\x45\x4c\x46\x01", 5) + "\n", 5, "unknown statement"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ObjData data;
    // A pre-filled point that must survive shows that a failed parse does not write into the
    // output.
    data.points = {{7, 7, 7}};  // must stay as it was
    std::string error;
    EXPECT_FALSE(parseObj(c.text, "broken.obj", data, error));
    const std::string where = "broken.obj:" + std::to_string(c.line) + ": ";
    // rfind with position 0 matches only at the start, so the message must begin with the file and
    // line.
    EXPECT_EQ(error.rfind(where, 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(data.points.size(), 1u);
  }
}

TEST(ObjIo, FileAndMeshErrors) {
  ObjData data;
  std::string error;
  EXPECT_FALSE(readObj("/nonexistent/dir/none.obj", data, error));
  EXPECT_NE(error.find("/nonexistent/dir/none.obj: cannot open"), std::string::npos) << error;
  // Reading the temp directory itself must fail with a directory message, not an open error.
  EXPECT_FALSE(readObj(std::filesystem::temp_directory_path().string(), data, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  EXPECT_FALSE(writeObj("/nonexistent/dir/none.obj", parseOrFail("v 0 0 0\n"), error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  // Over a directory: refused, and nothing left behind.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("loom_obj_dir_" + std::to_string(::getpid()));
  std::filesystem::create_directory(folder);
  EXPECT_FALSE(writeObj(folder.string(), parseOrFail("v 0 0 0\n"), error));
  // The test expects a failed write to leave no ".partial" file beside the target and the
  // directory itself untouched.
  EXPECT_FALSE(std::filesystem::exists(folder.string() + ".partial"));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  std::filesystem::remove(folder);

  ObjData bad = parseOrFail("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  // With three points, id 9 is out of range, and both formatObj and toMesh must reject it.
  bad.connects[2] = 9;
  std::string text;
  EXPECT_FALSE(formatObj(bad, text, error));
  EXPECT_NE(error.find("vertex id 9 out of range"), std::string::npos) << error;
  Mesh mesh;
  EXPECT_FALSE(toMesh(bad, mesh, error));
  // The refused conversion leaves the mesh with no faces.
  EXPECT_EQ(mesh.numFaces(), 0);
}

}  // namespace
}  // namespace loom::mesh
