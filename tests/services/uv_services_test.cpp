// The UV object services on a mesh of two faces whose UVs form two shells, the second half the size of
// the first: the UV polygon object, stretch colouring per object and per shell, and the marked seams.
#include <maya/MColorArray.h>
#include <maya/MFloatArray.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MPlugArray.h>
#include <maya/MPointArray.h>

#include "core/polyHelper.h"
#include "services_fixture.h"
#include "shapes.h"

namespace {

class UvServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    mesh = makeMesh(gridSpec(2, 1));
    MFnMesh fn(mesh);
    const float u[] = {0, 0, 1, 1, 2, 2, 2.5f, 2.5f};
    const float v[] = {0, 1, 1, 0, 0, 0.5f, 0.5f, 0};
    ASSERT_TRUE(fn.setUVs(MFloatArray(u, 8), MFloatArray(v, 8)));
    const int counts[] = {4, 4};
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7};
    ASSERT_TRUE(fn.assignUVs(MIntArray(counts, 2), MIntArray(ids, 8)));
  }
  // The UV polygon object made for the mesh, found through its message link.
  MObject buildUvObject() {
    MDagPath source = mesh;
    polyHelper::createUVPolyObject(source);
    MPlugArray linked;
    MFnDependencyNode(mesh.node()).findPlug("ktUvMessage", true).connectedTo(linked, true, false);
    EXPECT_EQ(linked.length(), 1u) << lastError();
    return linked.length() ? linked[0].node() : MObject();
  }
  static std::vector<std::vector<float>> colours(const MObject& object) {
    MColorArray colors;
    MFnMesh(object).getColors(colors);
    std::vector<std::vector<float>> out;
    for (unsigned int k = 0; k < colors.length(); ++k) out.push_back({colors[k].r, colors[k].g, colors[k].b});
    return out;
  }
  MDagPath mesh;
};

}  // namespace

TEST_F(UvServicesTest, UvPolygonObjectLiesFlatAtTheUvs) {
  const MObject uvObject = buildUvObject();
  ASSERT_FALSE(uvObject.isNull());
  MFnMesh fn(uvObject);
  EXPECT_EQ(fn.numVertices(), 8);
  EXPECT_EQ(fn.numPolygons(), 2);
  MPointArray points;
  fn.getPoints(points);
  EXPECT_NEAR(points[6].x, 2.5, 1e-6);
  EXPECT_NEAR(points[6].y, -1.1, 1e-6);
  EXPECT_NEAR(points[6].z, 0.5, 1e-6);
  EXPECT_FALSE(polyHelper::isDrivenByUVEditNode(mesh));  // linked by its message only; history untouched
  EXPECT_TRUE(errors().empty()) << lastError();
}

TEST_F(UvServicesTest, StretchColoursPerObjectAndPerShell) {
  MObject uvObject = buildUvObject();
  ASSERT_FALSE(uvObject.isNull());
  MObject source = mesh.node();
  polyHelper::showUVShellStretch(uvObject, source);
  const std::vector<std::vector<float>> white = {{1, 1, 1}, {1, 1, 1}};
  EXPECT_EQ(colours(uvObject), white);
  // Over the whole object the larger shell takes more UV area than its share (red), the smaller less
  // (blue): r = 0.625 and 2.5.
  polyHelper::showUVStretch(uvObject, source);
  const std::vector<std::vector<float>> shown = colours(uvObject);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_FLOAT_EQ(shown[0][0], 1.0f);
  EXPECT_FLOAT_EQ(shown[0][1], 0.625f);
  EXPECT_FLOAT_EQ(shown[0][2], 0.625f);
  EXPECT_EQ(shown[1], (std::vector<float>{0, 0, 1}));
}

TEST_F(UvServicesTest, AreaInTheXzPlane) {
  MPointArray square;
  for (const MPoint& p : {MPoint(0, 5, 0), MPoint(0, -3, 2), MPoint(2, 9, 2), MPoint(2, 0, 0)}) square.append(p);
  EXPECT_DOUBLE_EQ(polyHelper::uvPolygonArea(square), 4.0);
  EXPECT_DOUBLE_EQ(polyHelper::uvPolygonArea(MPointArray()), 0.0);
}

TEST_F(UvServicesTest, MarkedEdgesAndLoadedMeshes) {
  MDagPath path = mesh;
  const MSelectionList none = polyHelper::getMarkedEdges(path);
  EXPECT_TRUE(logged("cannot find ktUvMarkedEdgeArray attribute"));
  ASSERT_EQ(none.length(), 1u);
  EXPECT_TRUE(idsOf(none).empty());

  MFnTypedAttribute typed;
  MObject attribute = typed.create("ktUvMarkedEdgeArray", "ktuvmea", MFnData::kIntArray);
  MFnDependencyNode shape(mesh.node());
  ASSERT_TRUE(shape.addAttribute(attribute));
  const int marked[] = {3, 1};
  MFnIntArrayData data;
  MObject stored = data.create(MIntArray(marked, 2));
  ASSERT_TRUE(shape.findPlug("ktUvMarkedEdgeArray", true).setValue(stored));
  EXPECT_EQ(idsInOrder(polyHelper::getMarkedEdges(path)), (std::vector<int>{3, 1}));

  loom::clearMessages();
  EXPECT_FALSE(polyHelper::hasUVSelectionLocator(shape));
  EXPECT_TRUE(errors().empty());
}
