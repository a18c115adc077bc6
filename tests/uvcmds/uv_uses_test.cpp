// What a mesh keeps derived from its UV ids (who uses each UV, where the UVs join faces) against a fresh
// derivation, after every kind of edit the scene makes to a shape's UVs or faces: the commands, the API,
// undo and redo, a file saved and reopened.
#include <maya/MDagPath.h>
#include <maya/MFloatArray.h>
#include <maya/MFnMesh.h>
#include <maya/MIntArray.h>
#include <maya/MSelectionList.h>

#include <functional>
#include <string>
#include <vector>

#include "mesh/uv_joins.h"
#include "uv_command_fixture.h"

namespace {

// For each UV set, the uses (offsets and faces) and joins (joined edges, pinched vertices,
// pinched) the mesh keeps must equal ones derived anew from its UV ids; which only labels failures
// through the trace.
void expectUsesAsDerived(const loom::mesh::Mesh& mesh, const char* which) {
  for (int s = 0; s < mesh.numUvSets(); ++s) {
    SCOPED_TRACE(std::string(which) + ", set " + mesh.uvSet(s).name);
    const loom::mesh::UvUses& kept = mesh.uvUses(s);
    const loom::mesh::UvUses fresh = loom::mesh::deriveUvUses(mesh, s);
    EXPECT_EQ(kept.offsets, fresh.offsets);
    EXPECT_EQ(kept.faces, fresh.faces);
    const loom::mesh::UvJoins& keptJoins = mesh.uvJoins(s);
    const loom::mesh::UvJoins freshJoins = loom::mesh::deriveUvJoins(mesh, s);
    EXPECT_EQ(keptJoins.joinedEdges, freshJoins.joinedEdges);
    EXPECT_EQ(keptJoins.pinchedVertices, freshJoins.pinchedVertices);
    EXPECT_EQ(keptJoins.pinched, freshJoins.pinched);
  }
}

// Looks the named node up through a selection list and wraps its DAG path in a mesh function set,
// so an edit can go through the API rather than a command.
MFnMesh shapeFn(const char* name) {
  MSelectionList list;
  list.add(name);
  MDagPath path;
  list.getDagPath(0, path);
  return MFnMesh(path);
}

TEST_F(UvCmdTest, KeptUvUsesEqualAFreshDerivationAfterEveryEdit) {
  const std::string path = ::testing::TempDir() + "uv_uses_scene.loom";
  // Shared by both unfold edits; the trailing space lets a map range be appended.
  const std::string unfold = "unfold -i 20 -ss 0.001 -gb 0.1 -gmb 0.5 -pub 0 -ps 0 -us off ";
  const struct {
    const char* name;
    // May be empty; when not, it runs after the cube is made and before the uses are first asked
    // for.
    std::string before;  // run first, the uses then derived on the shape's mesh
    // The lambdas that capture by reference use unfold and path, which stay alive for the whole
    // loop.
    std::function<bool()> edit;
  } edits[] = {
      {"projection", "", [] { return run("polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:9]"); }},
      {"projection of some of the faces projected", "polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:23]",
       [] { return run("polyAutoProjection -p 4 -ps 0.1 pCube1.f[4:9] pCube1.f[20]"); }},
      {"projection after a sew", "polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:23]; polyMapSewMove pCube1.e[0:47]",
       [] { return run("polyAutoProjection -p 6 -ps 0.1 pCube1.f[2:13]"); }},
      {"cut", "", [] { return run("polyMapCut pCube1.e[0:7]"); }},
      {"cut of edges cut already", "polyMapCut pCube1.e[0:7]", [] { return run("polyMapCut pCube1.e[0:7]"); }},
      {"sew", "polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:23]", [] { return run("polyMapSewMove pCube1.e[0:47]"); }},
      {"sew of some edges", "polyAutoProjection -p 6 -ps 0.1 pCube1.f[0:23]",
       [] { return run("polyMapSewMove pCube1.e[5:20]"); }},
      {"unfold", "", [&] { return run(unfold + "pCube1.map[0:13]"); }},
      {"unfold after a cut", "polyMapCut pCube1.e[0:7]", [&] { return run(unfold + "pCube1.map[0:9]"); }},
      {"UVs moved", "", [] { return run("polyEditUV -u 0.25 pCube1.map[2:5]"); }},
      {"setUVs, as many UVs",
       "",
       [] {
         // Writes back as many UVs as were read, with only the first u changed.
         MFnMesh fn = shapeFn("pCubeShape1");
         MFloatArray u, v;
         fn.getUVs(u, v);
         u[0] = 0.9f;
         return bool(fn.setUVs(u, v));
       }},
      {"setUVs, more UVs",
       "",
       [] {
         // Grows the UV array by one UV that no face is assigned to yet.
         MFnMesh fn = shapeFn("pCubeShape1");
         MFloatArray u, v;
         fn.getUVs(u, v);
         u.append(0.5f);
         v.append(0.5f);
         return bool(fn.setUVs(u, v));
       }},
      {"assignUVs",
       "",
       [] {
         // Swaps the UV ids of the first two face corners, so uses change while the counts stay
         // the same.
         MFnMesh fn = shapeFn("pCubeShape1");
         MIntArray counts, ids;
         fn.getAssignedUVs(counts, ids);
         const int first = ids[0];
         ids[0] = ids[1];
         ids[1] = first;
         return bool(fn.assignUVs(counts, ids));
       }},
      {"undo of a cut", "polyMapCut pCube1.e[0:7]", [] { return run("undo"); }},
      {"redo of a cut", "polyMapCut pCube1.e[0:7]; undo", [] { return run("redo"); }},
      {"undo of a sew", "polyMapSewMove pCube1.e[0:47]", [] { return run("undo"); }},
      {"faces deleted", "", [] { return run("delete pCube1.f[3:5]"); }},
      {"file reopened",
       "polyMapCut pCube1.e[0:7]",
       [&] { return run("file -rn \"" + path + "\"; file -s; file -f -new; file -f -o \"" + path + "\""); }},
  };
  // Every edit is tried twice: on a cube without history, and on one with it.
  for (const bool history : {false, true})
    for (const auto& edit : edits) {
      SCOPED_TRACE(std::string(edit.name) + (history ? ", with history" : ", without history"));
      // The new scene keeps anything earlier cases left from reaching this cube.
      ASSERT_TRUE(run(std::string("file -f -new; polyCube -sx 2 -sy 2 -sz 2 -ch ") + (history ? "1" : "0")))
          << lastError();
      if (!edit.before.empty()) {
        ASSERT_TRUE(run(edit.before)) << lastError();
      }
      // Holds the mesh from before the edit, so it can be checked after the shape has a new one.
      const std::shared_ptr<const loom::mesh::Mesh> before = meshOf("pCubeShape1");
      // Each comma expression makes both calls and discards their results, so whatever the mesh
      // keeps of uses and joins exists before the edit changes the shape.
      for (int s = 0; s < before->numUvSets(); ++s) before->uvUses(s), before->uvJoins(s);
      ASSERT_TRUE(edit.edit()) << lastError();
      // The new mesh must not carry over uses or joins that are stale for its ids.
      expectUsesAsDerived(*meshOf("pCubeShape1"), "after the edit");
      // The edit must also leave the earlier mesh's kept data as derived for that mesh.
      expectUsesAsDerived(*before, "the mesh before it");
    }
}

}  // namespace
