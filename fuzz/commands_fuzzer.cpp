// Random command sequences on a small mesh: modelling, component deletion, history, transforms, UV and the
// plug-in's vertex commands, each with undo. After every step the meshes must be valid; undo back to the
// start must give back, bit for bit, the scene each step left, and redo to the end the same again.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <maya/MDagPath.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>

#include "cmd/host_state.h"
#include "cmd/undo_queue.h"
#include "core/number_format.h"
#include "fuzz_host.h"
#include "scenecmds/scene_commands.h"

namespace {

// Element counts of the mesh, read before each step so that picked indices fall within the mesh's
// current range.
struct Counts {
  int vertices = 0, edges = 0, faces = 0, uvs = 0;
};

// Answers all zeros when the object or its shape is missing; the step loop then stops, because
// faces is 0.
Counts countsOf(const char* object) {
  Counts c;
  MSelectionList list;
  MDagPath path;
  if (!list.add(object) || !list.getDagPath(0, path) || !path.extendToShape()) return c;
  MFnMesh mesh(path);
  c.vertices = mesh.numVertices();
  c.edges = mesh.numEdges();
  c.faces = mesh.numPolygons();
  c.uvs = mesh.numUVs();
  return c;
}

class Script {
 public:
  explicit Script(FuzzedDataProvider& in) : in_(in) {}

  // A number: mostly ordinary, now and then one that is tiny, huge or beyond a float.
  std::string number(double low, double high) {
    static const double kSpecial[] = {0.0, 1e-7, -1e-7, 1e30, -1e30, 1e39, -1e39, 1e300};
    // One draw in sixteen takes a special value: ±1e39 lies beyond float's range and 1e300 nearly
    // at double's.
    if (in_.ConsumeIntegralInRange(0, 15) == 0) return loom::formatDouble(kSpecial[in_.ConsumeIntegralInRange(0, 7)]);
    return loom::formatDouble(in_.ConsumeFloatingPointInRange(low, high));
  }
  // For a count of 0 this answers 0 without consuming input.
  int index(int count) { return count > 0 ? in_.ConsumeIntegralInRange(0, count - 1) : 0; }
  // One element, or a short range of them, of a kind the mesh has `count` of.
  std::string elements(const char* kind, int count) {
    const int first = index(count);
    // Example: with count 8, first 6 and an extra of 3, last is min(7, 9) = 7, giving "m.f[6:7]".
    // With count 0, last is -1 and the text is "m.f[0]".
    const int last = std::min(count - 1, first + in_.ConsumeIntegralInRange(0, 3));
    std::string text = std::string("m.") + kind + "[" + std::to_string(first);
    if (last > first) text += ":" + std::to_string(last);
    return text + "]";
  }
  bool flag() { return in_.ConsumeBool(); }
  int small(int low, int high) { return in_.ConsumeIntegralInRange(low, high); }

 private:
  FuzzedDataProvider& in_;
};

// The next step: what to select first (without undo), and the command.
struct Step {
  std::string selection;
  std::string command;
};

Step nextStep(Script& s, int which, const Counts& c) {
  // All four element strings are drawn every step, even when the chosen case uses none of them.
  const std::string f = s.elements("f", c.faces), e = s.elements("e", c.edges), v = s.elements("vtx", c.vertices),
                    uv = s.elements("map", c.uvs);
  switch (which) {
    case 0: return {"", "polyExtrudeFacet -kft " + std::to_string(s.flag()) + " -ltz " + s.number(-1, 1) + " -off " + s.number(0, 0.3) + " " + f};
    case 1: return {"", "polyBevel -o " + s.number(0, 0.5) + " -sg " + std::to_string(s.small(1, 3)) + " " + e};
    case 2: return {"", "polyMergeVertex -d " + s.number(0, 2) + " " + v};
    case 3: return {"", "polyDelEdge -cv " + std::to_string(s.flag()) + " " + e};
    case 4: return {"", "polySubdivideEdge -dv " + std::to_string(s.small(1, 3)) + " " + e};
    case 5: return {"", "polyConnectComponents " + e + " " + s.elements("e", c.edges)};
    case 6: return {"", "polyCollapseEdge " + e};
    // The whole object is smoothed only below 200 faces; otherwise only the picked faces are,
    // which slows growth toward the 3000-face cap.
    case 7: return {"", c.faces < 200 ? "polySmooth -dv 1 m" : "polySmooth -dv 1 " + f};
    case 8: return {"", "delete " + f};
    case 9: return {"", "delete " + e};
    case 10: return {"", "delete " + v};
    // Only this case selects the object itself first; cases 25 to 29 and the default case select
    // components for commands that act on the selection.
    case 11: return {"m", "DeleteHistory"};
    case 12: return {"", "delete -ch m"};
    case 13: return {"", "move -r " + s.number(-1, 1) + " " + s.number(-1, 1) + " " + s.number(-1, 1) + " " + v};
    case 14: return {"", "move -r " + s.number(-2, 2) + " " + s.number(-2, 2) + " " + s.number(-2, 2) + " m"};
    case 15: return {"", "rotate -r " + s.number(-90, 90) + " " + s.number(-90, 90) + " " + s.number(-90, 90) + " m"};
    case 16: return {"", "scale " + s.number(0.1, 3) + " " + s.number(0.1, 3) + " " + s.number(0.1, 3) + " m"};
    case 17: return {"", "polyEditUV -u " + s.number(-1, 1) + " -v " + s.number(-1, 1) + " " + uv};
    case 18: return {"", "polyEditUV -pu 0.5 -pv 0.5 -a " + s.number(-180, 180) + " -su " + s.number(0.1, 2) + " " + uv};
    case 19: return {"", "polyForceUV -uni " + f};
    case 20: return {"", "polyAutoProjection " + f};
    case 21: return {"", "polyMapCut " + e};
    case 22: return {"", "polyMapSewMove " + e};
    case 23: return {"", "polyLayoutUV m"};
    case 24: return {"", "unfold " + (s.flag() ? std::string("m") : f)};
    case 25: return {v, "ktStraightenCmd"};
    case 26: return {v, "ktSnapVertsToAxis"};
    case 27: return {v, "ktMergeVerts -id " + std::to_string(s.index(c.vertices))};
    case 28: return {f, "ktCircleVertsCmd"};
    case 29: return {f, "ktMakePlanarCmd"};
    default: return {f, "Delete"};
  }
}

// The number of cases in nextStep: 0 through 30, with 30 reaching the default case.
constexpr int kSteps = 31;

// The scene without its selection, which undo does not track.
std::string state() {
  const std::string text = fuzzhost::sceneState();
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    // Each kept line keeps its newline; for a last line with no newline, append clamps the count
    // at the string's end.
    if (text.compare(at, 7, "select ") != 0) out.append(text, at, end - at + 1);
    at = end + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Runs once per process: the host, a fresh scene and the plug-in; a failed load ends the run
  // through fail.
  fuzzhost::start();
  fuzzhost::fresh();
  if (!fuzzhost::loadPlugin()) fuzzhost::fail("the plug-in does not load");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Script s(in);
  // Every input starts from a new scene, so no run depends on an earlier input.
  loom::scenecmds::newScene();
  static const char* const kPrimitives[] = {"polyCube -n m", "polyPlane -sx 3 -sy 2 -n m",
                                            "polySphere -sx 6 -sy 4 -n m", "polyCylinder -sx 5 -n m",
                                            "polyTorus -sx 6 -sy 4 -n m"};
  std::string primitive = kPrimitives[s.small(0, 4)];
  // Half the time the primitive has no construction history, so history-free meshes are exercised
  // too.
  if (s.flag()) primitive += " -ch 0";
  if (!fuzzhost::run(primitive, false)) fuzzhost::fail("cannot make " + primitive);
  loom::cmd::UndoQueue& queue = loom::cmd::hostState().undoQueue();

  // states[k]: the scene while k steps are on the undo queue.
  std::vector<std::string> states{state()};
  std::vector<std::string> done;
  // At most 12 steps, fewer when the input runs out.
  for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step) {
    const Counts counts = countsOf("m");
    // An emptied mesh or one past 3000 faces ends the sequence; the undo and redo checks still run
    // over the steps done.
    if (counts.faces == 0 || counts.faces > 3000) break;
    const Step next = nextStep(s, s.small(0, kSteps - 1), counts);
    // A selection that fails skips the step without running its command.
    if (!next.selection.empty() && !fuzzhost::run("select -r " + next.selection, false)) continue;
    const std::size_t before = queue.undoCount();
    fuzzhost::run(next.command);
    fuzzhost::checkMeshes(("after " + next.command).c_str());
    // A command that leaves no undo step, failed or not, must leave the scene as it was.
    if (queue.undoCount() == before) {
      if (state() != states.back()) fuzzhost::fail(next.command + " changed the scene without an undo step");
      continue;
    }
    // done and states grow together, so states[k + 1] is the scene after done[k].
    if (queue.undoCount() != before + 1) fuzzhost::fail(next.command + " made more than one undo step");
    done.push_back(next.command);
    states.push_back(state());
  }
  // Undoes newest first: undoing done[k] must bring back states[k].
  for (std::size_t k = done.size(); k-- > 0;) {
    fuzzhost::run("undo", false);
    fuzzhost::checkMeshes(("after undoing " + done[k]).c_str());
    if (state() != states[k]) fuzzhost::fail("undoing " + done[k] + " does not give back the scene before it");
  }
  // Redoes oldest first: redoing done[k] must bring back states[k + 1].
  for (std::size_t k = 0; k < done.size(); ++k) {
    fuzzhost::run("redo", false);
    fuzzhost::checkMeshes(("after redoing " + done[k]).c_str());
    if (state() != states[k + 1]) fuzzhost::fail("redoing " + done[k] + " does not give back the scene it made");
  }
  return 0;
}
