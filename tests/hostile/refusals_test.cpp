// Hostile input that must be refused with a clear error and leave the scene as it was: each row is the
// smallest input that once read out of bounds, overflowed the stack, hung or stored a non-finite number.

#include <string>

#include "hostile_fixture.h"

namespace {

struct Refusal {
  const char* name;
  std::string setUp;  // run first, without undo
  std::string text;   // the hostile input
  std::string error;  // a part of the error it must give
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class Refusals : public HostileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(Refusals, GiveAClearErrorAndChangeNothing) {
  const Refusal& r = GetParam();
  if (!r.setUp.empty()) mustRun(r.setUp, false);
  const std::string before = scene();
  loom::clearMessages();
  EXPECT_FALSE(run(r.text));
  EXPECT_NE(lastError().find(r.error), std::string::npos) << lastError();
  EXPECT_EQ(scene(), before);
}

// Faces 0 to 4 of a cube go while face 5 (or edge 11) stays selected: the selection keeps ids the mesh
// no longer has.
const std::string kStaleFace = "polyCube -ch 0; select -r pCube1.f[5]; delete pCube1.f[0:4]";
const std::string kStaleEdge = "polyCube -ch 0; select -r pCube1.e[11]; delete pCube1.f[0:4]";
const std::string kNested = "print(" + repeated("(", 100000) + "1" + repeated(")", 100000) + ");";

INSTANTIATE_TEST_SUITE_P(
    Hostile, Refusals,
    ::testing::Values(
        // A closed region has no outline to merge into.
        Refusal{"DeleteEveryEdgeOfAClosedMesh", "polyCube -ch 0", "delete pCube1.e[*]", "do not merge into one polygon"},
        Refusal{"DeleteEveryEdgeWithHistory", "polyCube", "delete pCube1.e[*]", "do not merge into one polygon"},
        Refusal{"PolyDelEdgeOfEveryEdge", "polyCube", "polyDelEdge pCube1.e[0:11]", "do not merge into one polygon"},
        // UV commands refuse component ids the mesh no longer has, as the poly commands do.
        Refusal{"EditUvOfDeletedFace", kStaleFace, "polyEditUV -u 0.1", "face 5 is out of range"},
        Refusal{"UnfoldDeletedFace", kStaleFace, "unfold", "face 5 is out of range"},
        Refusal{"MapCutDeletedEdge", kStaleEdge, "polyMapCut", "edge 11 is out of range"},
        Refusal{"SewDeletedEdge", kStaleEdge, "polyMapSewMove", "edge 11 is out of range"},
        Refusal{"MenuCutDeletedEdge", kStaleEdge, "polyPerformAction polyMapCut e 0", "edge 11 is out of range"},
        // Nesting deeper than the parser goes is a syntax error, not a stack overflow.
        Refusal{"NestedParentheses", "", kNested, "nested too deeply"},
        Refusal{"NestedBraces", "", repeated("{", 100000) + repeated("}", 100000), "nested too deeply"},
        Refusal{"NestedUnaryMinus", "", "print(" + repeated("-", 100000) + "1);", "nested too deeply"},
        Refusal{"NestedArrays", "", "print(" + repeated("{", 100000) + "1" + repeated("}", 100000) + ");", "nested too deeply"},
        Refusal{"ChainedAssignment", "int $a;", repeated("$a = ", 100000) + "1;", "nested too deeply"},
        Refusal{"ChainedConditional", "", "print(" + repeated("1 ? 2 : ", 100000) + "3);", "nested too deeply"},
        // Recursion through procedures, eval and nested expressions runs out of stack, not the process.
        Refusal{"RecursionThroughEval", "global proc loomHostileEval() { eval(\"loomHostileEval()\"); }",
                "loomHostileEval()", "Stack overflow"},
        Refusal{"RecursionWithDeepExpressions",
                "global proc int loomHostileDeep(int $n) { if ($n <= 0) return 0; return loomHostileDeep(" +
                    repeated("-(", 400) + "$n" + repeated(")", 400) + " - 1); }",
                "loomHostileDeep(1000)", "Stack overflow"},
        // A regular expression that does not compile.
        Refusal{"BadRegularExpression", "", "match(\"(a\", \"a\")", "bad regular expression"},
        // Values that a double holds but a float does not.
        Refusal{"MoveVertexBeyondFloat", "polyCube -ch 0", "move -r 1e39 0 0 pCube1.vtx[0]", "out of range"},
        Refusal{"MoveVertexWithHistoryBeyondFloat", "polyCube", "move -r 0 -1e39 0 pCube1.vtx[0:3]", "out of range"},
        Refusal{"MoveTransformToInfinity", "polyCube; move 1e308 0 0 pCube1", "move -r 1e308 0 0 pCube1", "out of range"},
        Refusal{"EditUvBeyondFloat", "polyCube -ch 0", "polyEditUV -u 1e39 pCube1.map[0]", "not a finite number"},
        Refusal{"EditUvWithHistoryBeyondFloat", "polyCube", "polyEditUV -r 0 -u 5e38 -v 5e38 pCube1.map[0]",
                "not a finite number"},
        Refusal{"ScaleUvBeyondFloat", "polyCube -ch 0", "polyEditUV -su 1e39 -sv 1e39 pCube1.map[0:13]", "not a finite number"},
        Refusal{"TweakBeyondFloat", "polyCube", "setAttr pCubeShape1.pnts[0] 1e39 0 0", "out of range"},
        Refusal{"IntBeyondInt", "createNode transform -n t; addAttr -ln n -at long t", "setAttr t.n 1e20", "out of range"},
        Refusal{"Int32ArrayBeyondInt", "createNode transform -n t; addAttr -ln a -dt Int32Array t",
                "setAttr t.a -type Int32Array 1 1e20", "out of range"},
        // Mesh data whose counts claim more than it holds, or whose numbers overflow a float.
        Refusal{"MeshClaimsABillionVertices", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"1000000000 0 0 0\"", "ends too early"},
        Refusal{"MeshClaimsABillionFaces", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"3 0 0 0 1 0 0 0 1 0 999999999 3 0 1 2\"", "ends too early"},
        Refusal{"MeshClaimsABillionCorners", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"3 0 0 0 1 0 0 0 1 0 1 999999999 0 1 2\"", "ends too early"},
        Refusal{"MeshClaimsManyUvs", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 999999999 map1 0 0\"",
                "ends too early"},
        Refusal{"MeshPointBeyondFloat", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"3 0 0 0 1e39 0 0 0 1 0 1 3 0 1 2 0\"", "out of range"},
        Refusal{"MeshUvBeyondFloat", "createNode mesh -n m",
                "setAttr -type mesh m.cachedInMesh \"3 0 0 0 1 0 0 0 1 0 1 3 0 1 2 3 map1 0 0 1 0 -1e39 1 0 1 2\"",
                "out of range"}),
    [](const ::testing::TestParamInfo<Refusal>& row) { return std::string(row.param.name); });

}  // namespace
