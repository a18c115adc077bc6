// Building UV proxy objects with addUVNodeMessageCmd: the proxy's and the scratch copy's formats in two
// scene units, the meshes it refuses or passes over, undo and redo of the build leaving the scene (and
// the mesh's history) as it was, the UV group, and a build that fails part way leaving nothing behind.

#include <maya/MFnDependencyNode.h>
#include <maya/MPlug.h>

#include "core/polyHelper.h"
#include "uvproxy_fixture.h"

namespace {

struct UnitCase {
  const char* name;
  const char* unit;
  double cmPerUnit;
};

class ProxyFormatTest : public UvProxyTest, public ::testing::WithParamInterface<UnitCase> {};

}  // namespace

// A UV of (1, 1) lies ten scene units out along x and z; the proxy lies 10004 scene units down.
TEST_P(ProxyFormatTest, ProxyHasAVertexPerUvAndTheUvFaces) {
  const UnitCase& unit = GetParam();
  setUp(std::string("currentUnit -l ") + unit.unit);
  const std::string mesh = cutCube();
  const Uvs uvs = uvsOf(mesh);
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  ASSERT_EQ(uvLinkRegistry::records().size(), 1u);
  const std::string proxy = newestLinkedProxy();
  // Bringing up the UV tweak node leaves every UV exactly as it was.
  ASSERT_EQ(nodes("polyTweakUV").size(), 1u);
  expectUvsSame(uvsOf(mesh), uvs);

  MFnMesh proxyFn(pathOf(proxy));
  MFloatPointArray points;
  proxyFn.getPoints(points, MSpace::kObject);
  ASSERT_EQ(points.length(), uvs.u.size());
  const double k = unit.cmPerUnit;
  for (unsigned int j = 0; j < points.length(); ++j) {
    EXPECT_NEAR(static_cast<double>(points[j].x), 10.0 * k * uvs.u[j], 1e-5) << j;
    EXPECT_EQ(points[j].y, 0.0f) << j;
    EXPECT_NEAR(static_cast<double>(points[j].z), 10.0 * k * uvs.v[j], 1e-5) << j;
  }
  // Face i's vertices are polygon i's UV ids, corner by corner.
  MIntArray uvCounts, uvIds, counts, ids;
  MFnMesh sourceFn(pathOf(mesh));
  const MString set = sourceFn.currentUVSetName();
  sourceFn.getAssignedUVs(uvCounts, uvIds, &set);
  proxyFn.getVertices(counts, ids);
  ASSERT_EQ(counts.length(), uvCounts.length());
  ASSERT_EQ(ids.length(), uvIds.length());
  for (unsigned int i = 0; i < ids.length(); ++i) EXPECT_EQ(ids[i], uvIds[i]) << i;
  EXPECT_EQ(proxyFn.numUVs(), 0);
  EXPECT_NEAR(pathOf(proxy).inclusiveMatrix()(3, 1), -10004.0 * k, 1e-3);

  // The scratch copy: a hidden intermediate copy of the mesh with the same current UV set.
  const std::string copy = scratchCopyOfNewestLink();
  MFnMesh copyFn(pathOf(copy));
  EXPECT_TRUE(copyFn.findPlug("intermediateObject", true).asBool());
  EXPECT_EQ(copyFn.numVertices(), sourceFn.numVertices());
  EXPECT_EQ(copyFn.currentUVSetName(), set);
  EXPECT_TRUE(strings("ls -sl").empty());
  EXPECT_TRUE(polyHelper::hasUVProxyLink(pathOf(proxy)));
  EXPECT_FALSE(polyHelper::hasUVProxyLink(pathOf(mesh)));
  EXPECT_TRUE(errors().empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Units, ProxyFormatTest,
                         ::testing::Values(UnitCase{"Centimetres", "cm", 1.0}, UnitCase{"Millimetres", "mm", 0.1}),
                         caseName<UnitCase>);

// An empty selection fails with no message of the command's own (the host names the failure).
TEST_F(UvProxyTest, EmptySelectionAndMissingUvsBuildNothing) {
  setUp("select -cl");
  EXPECT_FALSE(run("addUVNodeMessageCmd"));
  EXPECT_EQ(errors(), std::vector<std::string>{"line 1: addUVNodeMessageCmd: the command failed"});

  // A mesh made without UVs, beside a good one: nothing is built for either.
  MFloatPointArray points;
  for (const MFloatPoint& p : {MFloatPoint(0, 0, 0), MFloatPoint(1, 0, 0), MFloatPoint(1, 0, 1), MFloatPoint(0, 0, 1)})
    points.append(p);
  MIntArray counts, connects;
  counts.append(4);
  for (int i : {0, 1, 2, 3}) connects.append(i);
  MFnMesh bare;
  bare.create(4, 1, points, counts, connects);
  const std::string bareName = bare.fullPathName().asChar();
  const std::string mesh = cutCube();
  const std::vector<std::string> withMeshes = nodes();
  setUp("select -r " + mesh + " " + bareName);
  EXPECT_FALSE(run("addUVNodeMessageCmd"));
  EXPECT_EQ(lastError(), "at least one face on object " + bareName + " does not have uvs!");
  EXPECT_EQ(nodes(), withMeshes);
  EXPECT_TRUE(uvLinkRegistry::records().empty());
}

// A proxy, or a mesh whose proxy lives, is passed over; the command still succeeds and clears the
// selection. Once the proxy is deleted, the mesh can have a new one.
TEST_F(UvProxyTest, ProxiesAndLinkedMeshesArePassedOver) {
  const std::string mesh = cutCube();
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  const std::string proxy = newestLinkedProxy();
  const std::vector<std::string> built = nodes();

  for (const std::string& again : {proxy, mesh, mesh + " " + transformOf(proxy)}) {
    setUp("select -r " + again);
    EXPECT_TRUE(run("addUVNodeMessageCmd")) << again;
    EXPECT_EQ(nodes(), built) << again;
    EXPECT_TRUE(strings("ls -sl").empty()) << again;
  }
  EXPECT_EQ(uvLinkRegistry::records().size(), 1u);

  setUp("delete " + transformOf(proxy));
  EXPECT_TRUE(uvLinkRegistry::records().empty());
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  EXPECT_EQ(uvLinkRegistry::records().size(), 1u);
}

// A mesh named twice (its transform, its shape and some of its vertices) gets one proxy.
TEST_F(UvProxyTest, MeshNamedTwiceIsBuiltOnce) {
  const std::string mesh = cutCube();
  const std::vector<std::string> before = nodes("mesh");
  setUp("select -r " + mesh + " " + shapeName(mesh) + " " + mesh + ".vtx[0:2]");
  mustRun("addUVNodeMessageCmd");
  EXPECT_EQ(uvLinkRegistry::records().size(), 1u);
  EXPECT_EQ(nodes("mesh").size(), before.size() + 2);  // one proxy, one scratch copy
}

// Undo leaves the scene as it was before the build: the proxy, the scratch copy and the UV tweak node the
// build made are gone, and the mesh's own history is whole again (a mesh without history has none
// again). Redo builds anew, and the link works after it.
class BuildUndoTest : public UvProxyTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(BuildUndoTest, UndoLeavesTheSceneAsItWasAndRedoBuildsAgain) {
  const std::string mesh = GetParam().make();
  const std::vector<std::string> before = nodes();
  const std::vector<std::string> history = strings("listHistory " + shapeName(mesh));
  const Uvs uvs = uvsOf(mesh);
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  for (int cycle = 0; cycle < 2; ++cycle) {
    mustRun("undo");
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(strings("listHistory " + shapeName(mesh)), history);
    EXPECT_TRUE(uvLinkRegistry::records().empty());
    expectUvsNear(uvsOf(mesh), uvs);
    mustRun("redo");
    ASSERT_EQ(uvLinkRegistry::records().size(), 1u);
    const std::string proxy = newestLinkedProxy();
    setUp("move -r 1 0 0.5 " + transformOf(proxy));
    expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));
    setUp("move -r -1 0 -0.5 " + transformOf(proxy));
  }
  EXPECT_TRUE(errors().empty()) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Meshes, BuildUndoTest, ::testing::ValuesIn(UvProxyTest::meshCases()), caseName<MeshCase>);

// Under uvGroup_ZENK the proxy and the scratch copy are found by their nodes: the proxy is still known
// as a proxy, its mesh as linked, the link writes, and undo deletes both.
TEST_F(UvProxyTest, ObjectsParentedUnderTheUvGroupStayKnown) {
  setUp("group -em -n uvGroup_ZENK");
  setUp("move -r 3 0 5 uvGroup_ZENK");
  const std::string mesh = cutCube();
  const std::vector<std::string> before = nodes();
  setUp("select -r " + mesh);
  mustRun("addUVNodeMessageCmd");
  const std::string proxy = newestLinkedProxy();
  EXPECT_EQ(strings("listRelatives -p " + transformOf(proxy)), std::vector<std::string>{"uvGroup_ZENK"});
  EXPECT_EQ(strings("listRelatives -p " + transformOf(scratchCopyOfNewestLink())),
            std::vector<std::string>{"uvGroup_ZENK"});
  EXPECT_TRUE(polyHelper::hasUVProxyLink(pathOf(proxy)));

  const std::vector<std::string> built = nodes();
  for (const std::string& again : {proxy, mesh}) {
    setUp("select -r " + again);
    mustRun("addUVNodeMessageCmd");
    EXPECT_EQ(nodes(), built) << again;
  }
  setUp("move -r 2 0 0" + vertices(proxy, smallShell(mesh)));
  expectUvsNear(uvsOf(mesh), uvsShownBy(proxy));

  // Undo of the two passes, then of the build.
  mustRun("undo");
  mustRun("undo");
  mustRun("undo");
  EXPECT_EQ(nodes(), before);
  EXPECT_TRUE(errors().empty()) << lastError();
}

// A build that fails at its second mesh takes back what it made for the first: the command is not kept,
// so nothing of it could be undone later. The same holds for a redo that fails.
TEST_F(UvProxyTest, BuildFailingPartWayLeavesNothing) {
  const std::string mesh = cutCube();
  setUp("createNode mesh -n emptyShape");
  const std::vector<std::string> before = nodes();
  setUp("select -r " + mesh + " emptyShape");
  EXPECT_FALSE(run("addUVNodeMessageCmd"));
  EXPECT_EQ(lastError(), "error creating uv polygon object");
  EXPECT_EQ(nodes(), before);
  EXPECT_TRUE(uvLinkRegistry::records().empty());

  setUp("delete emptyShape");
  setUp("polyCube -n second");
  setUp("select -r " + mesh + " second");
  mustRun("addUVNodeMessageCmd");
  mustRun("undo");
  setUp("delete second");  // not recorded: the redo finds the mesh gone
  const std::vector<std::string> withoutSecond = nodes();
  EXPECT_FALSE(run("redo"));
  EXPECT_EQ(nodes(), withoutSecond);
  EXPECT_TRUE(uvLinkRegistry::records().empty());
}
