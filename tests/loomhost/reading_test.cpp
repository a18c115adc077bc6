// Reading meshes back from MEL, as a user checks what a tool did: positions of components, UVs, adjacency,
// counts, bounding boxes and areas, and the nodes the UV commands make.

#include "loomhost_run.h"

namespace {

struct Query {
  std::string mel;
  std::string result;  // what "// Result: ... //" shows
  friend void PrintTo(const Query& q, std::ostream* os) { *os << q.mel; }
};

// One run on a 2 x 1 x 1 cube moved to x = 1 (so world and object space differ), its vertex 2 tweaked up
// by 1, in centimetres unless a query says otherwise.
class ReadingBack : public LoomhostTest, public ::testing::WithParamInterface<Query> {};

TEST_P(ReadingBack, AnswersAsTheHostDoes) {
  const Query& q = GetParam();
  const HostRun run = runHost("-c 'polyCube -w 2; move 1 0 0 pCube1; setAttr pCubeShape1.pnts[2] 0 1 0;' -c '" +
                              q.mel + "'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(run.shows("// Result: " + q.result + " //\n")) << q.mel << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Queries, ReadingBack,
    ::testing::Values(
        // Positions: xform on components (object space unless -ws), pointPosition (world unless -local).
        Query{"xform -q -t -ws pCube1.vtx[0]", "0 -0.5 0.5"}, Query{"xform -q -t pCube1.vtx[0]", "-1 -0.5 0.5"},
        Query{"xform -q -ws -t pCube1.e[0]", "0 -0.5 0.5 2 -0.5 0.5"},
        Query{"xform -q -ws -t pCube1.f[0]", "0 -0.5 0.5 2 -0.5 0.5 0 1.5 0.5 2 0.5 0.5"},
        Query{"pointPosition pCube1.vtx[1]", "2 -0.5 0.5"}, Query{"pointPosition -local pCube1.vtx[2]", "-1 1.5 0.5"},
        Query{"pointPosition pCube1.map[3]", "0.625 0.25 0"},
        Query{"currentUnit -l mm; pointPosition pCube1.vtx[1]", "20 -5 5"},
        // Points as attributes: vtx with the tweak, vt without; -size counts them.
        Query{"getAttr pCube1.vtx[2]", "-1 1.5 0.5"}, Query{"getAttr pCubeShape1.vt[2]", "-1 0.5 0.5"},
        Query{"getAttr pCube1.vtx[0:1]", "-1 -0.5 0.5 1 -0.5 0.5"}, Query{"getAttr -size pCube1.vtx", "8"},
        Query{"getAttr -s pCubeShape1.vrts", "8"},
        // UVs.
        Query{"polyEditUV -q -u -v pCube1.map[0:1]", "0.375 0 0.625 0"},
        Query{"polyEditUV -q -v pCube1.map[3]", "0.25"}, Query{"polyEditUV -q pCube1.map[3]", "0.625 0.25"},
        // Adjacency, as the host writes it.
        Query{"polyInfo -fv pCube1.f[1]", "FACE      1:      2      3      5      4 \n"},
        Query{"polyInfo -ef pCube1.e[0]", "EDGE      0:      0      3 \n"},
        Query{"polyInfo -ve pCube1.vtx[0]", "VERTEX      0:      0      3     11 \n"},
        // Counts, boxes and areas.
        Query{"polyEvaluate -v -e -f -uv -t pCube1", "8 12 6 14 12"}, Query{"polyEvaluate -f pCube1", "6"},
        Query{"polyEvaluate -b pCube1", "-1 1 -0.5 1.5 -0.5 0.5"},
        Query{"polyEvaluate -bc pCube1.f[3]", "-1 1 -0.5 -0.5 -0.5 0.5"},
        Query{"polyEvaluate -a pCube1.f[3]", "2"}, Query{"scale 1 1 3 pCube1; polyEvaluate -wa pCube1.f[3]", "6"},
        // The UV commands answer the node they put into the history.
        Query{"polyMapCut pCube1.e[0]", "polyMapCut1"}, Query{"polyAutoProjection pCube1", "polyAutoProj1"},
        Query{"polyLayoutUV pCube1", "polyLayoutUV1"}, Query{"polyMapSewMove pCube1.e[0]", "polyMapSewMove1"}));

TEST_F(LoomhostTest, ReadingBackRefusesWhatItCannotAnswer) {
  for (const std::string& mel :
       {std::string("pointPosition pCube1.vtx[0:1]"), std::string("getAttr pCube1.vtx[8]"),
        std::string("polyInfo pCube1.f[0]"), std::string("polyInfo -fv pCube1.e[0]"),
        std::string("polyEditUV -q pCube1.map[14]"), std::string("polyEvaluate -bc pCube1")}) {
    const HostRun run = runHost("-c 'polyCube' -c '" + mel + "'");
    EXPECT_EQ(run.status, 1) << mel << "\n" << run.output;
    EXPECT_TRUE(run.shows("// Error: line 1: ")) << mel << "\n" << run.output;
  }
}

}  // namespace
