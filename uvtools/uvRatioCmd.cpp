/*
 * Rescales each UV shell of the selected and hilited meshes so that its summed UV edge length
 * equals its summed world edge length divided by the ratio in centimetres. doIt parses the flags,
 * visits each mesh shape once and computes every mesh's new UVs up front, keeping them in parallel
 * vectors with one index per mesh. redoIt builds a modifyUVNode (and a polyTweak when the mesh had
 * tweaks) per mesh, fills its array plugs with those UVs and inserts it into the mesh's history.
 * Both undoIt and a redoIt that fails part way call takeBack, which removes or deletes the nodes
 * of the last run.
 */
#include "uvtools/uvRatioCmd.h"

#include <cmath>

#include <maya/MDGModifier.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MItSelectionList.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include "core/meshHistory.h"
#include "uvtools/addUVNodeMessageCmd.h"
#include "uvtools/modifyUVNode.h"

namespace {

// Centimetres per scene linear unit. The history services' factors, held in double precision; the
// millimetre keeps their single-precision 0.1, so that both convert a millimetre scene alike.
double centimetresPerUnit() {
  // An unlisted answer, including one for a failed query that leaves the answer empty, falls
  // through to 1.0, so a centimetre scene needs no entry.
  struct Unit {
    const char* name;
    double cm;
  };
  static const Unit units[] = {{"in", 2.54},      {"ft", 30.48},  {"yd", 91.44}, {"mi", 160934.4},
                               {"mm", double(0.1f)}, {"km", 100000.0}, {"m", 100.0}};
  MString answer("");
  // The two false arguments keep the query out of the script editor and off the undo queue.
  MGlobal::executeCommand("currentUnit -q -l", answer, false, false);
  for (const Unit& unit : units)
    if (answer == unit.name) return unit.cm;
  return 1.0;
}

// A node deleted since it was made leaves an invalid handle, so deleteNode skips it rather than
// deleting it twice.
bool nodeExists(const MObject& node) { return !node.isNull() && MObjectHandle(node).isValid(); }

void deleteNode(const MObject& node) {
  if (!nodeExists(node)) return;
  MDGModifier modifier;
  // The modifier is local and dropped afterwards, so this deletion is not itself kept for undo.
  if (modifier.deleteNode(node)) modifier.doIt();
}

// The float UVs are widened to doubles because the node's arrays are written as double array data;
// on failure the message is printed and a null object returned.
MObject doubleArrayData(const MFloatArray& values) {
  MDoubleArray widened(values.length());
  for (unsigned int i = 0; i < values.length(); ++i) widened[i] = values[i];
  MStatus status;
  MFnDoubleArrayData data;
  const MObject object = data.create(widened, &status);
  if (!status) status.perror("error creating a new MObject from a double data");
  return object;
}

MObject intArrayData(const MIntArray& values) {
  MStatus status;
  MFnIntArrayData data;
  const MObject object = data.create(values, &status);
  if (!status) status.perror("error creating a new MObject from a intArray");
  return object;
}

void setArrayPlug(const MObject& node, const MObject& attribute, MObject value) {
  MPlug plug(node, attribute);
  plug.setValue(value);
}

// The face-vertex arrays of one mesh that the shell walk reads, with each face's first corner.
struct MeshCorners {
  MFloatArray u, v;
  MIntArray uvCounts, uvIds;
  MIntArray vertexCounts, vertexIds;
  MPointArray points;  // world space, centimetres
  // Index into uvIds and vertexIds of each face's first corner: the running sum of uvCounts, so
  // counts 3, 4, 3 give 0, 3, 7.
  std::vector<unsigned int> firstCorner;

  // Every corner has a vertex and a UV: the arrays agree face for face.
  bool walkable() const {
    // Only the array lengths are compared, then every id is range-checked, so the walk in
    // rescaleShell can index every corner without leaving the arrays.
    if (uvCounts.length() != vertexCounts.length() || uvIds.length() != vertexIds.length()) return false;
    for (unsigned int c = 0; c < uvIds.length(); ++c)
      if (uvIds[c] < 0 || static_cast<unsigned int>(uvIds[c]) >= u.length() || vertexIds[c] < 0 ||
          static_cast<unsigned int>(vertexIds[c]) >= points.length())
        return false;
    return true;
  }
};

// Rescales one shell in newU/newV from the UVs as they were. Answers false, changing nothing, when the
// shell has no length in world or UV space, or its scale has no finite value.
bool rescaleShell(const MeshCorners& mesh, const MIntArray& faces, double ratioCm, const float* globalPivot,
                  std::vector<int>& corners, MFloatArray& newU, MFloatArray& newV, const char*& why) {
  double worldLength = 0.0, uvLength = 0.0, sumU = 0.0, sumV = 0.0;
  corners.clear();
  for (unsigned int i = 0; i < faces.length(); ++i) {
    const int face = faces[i];
    const unsigned int first = mesh.firstCorner[static_cast<unsigned int>(face)];
    const unsigned int n = static_cast<unsigned int>(mesh.uvCounts[static_cast<unsigned int>(face)]);
    // Each face's edges go corner k to k+1 and wrap: a triangle walks 0-1, 1-2, 2-0. An edge
    // shared by two faces is counted once per face in both sums alike.
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int a = first + k, b = first + (k + 1) % n;
      worldLength += mesh.points[static_cast<unsigned int>(mesh.vertexIds[a])].distanceTo(
          mesh.points[static_cast<unsigned int>(mesh.vertexIds[b])]);
      const unsigned int uvA = static_cast<unsigned int>(mesh.uvIds[a]), uvB = static_cast<unsigned int>(mesh.uvIds[b]);
      const float du = mesh.u[uvA] - mesh.u[uvB], dv = mesh.v[uvA] - mesh.v[uvB];
      uvLength += static_cast<double>(std::sqrt(du * du + dv * dv));  // each term in single precision
      sumU += static_cast<double>(mesh.u[uvA]);
      sumV += static_cast<double>(mesh.v[uvA]);
      // A UV shared by several corners is listed once per corner, so the shell centre is weighted
      // by corner count.
      corners.push_back(static_cast<int>(uvA));
    }
  }
  if (!(worldLength > 0.0)) {
    why = "no length in world space";
    return false;
  }
  if (!(uvLength > 0.0)) {
    why = "no length in uv space";
    return false;
  }
  // Example: world length 40 cm at 10 cm per UV unit wants 4 UV units; a UV length of 2 gives a
  // scale of 2.
  const double scale = (worldLength / ratioCm) / uvLength;
  const float s = static_cast<float>(scale);
  if (!std::isfinite(s) || !(s > 0.0f)) {
    why = "no finite scale";
    return false;
  }
  const double count = static_cast<double>(corners.size());
  // Without a global pivot each shell scales about the mean of its corner UVs.
  const float pu = globalPivot ? globalPivot[0] : static_cast<float>(sumU / count);
  const float pv = globalPivot ? globalPivot[1] : static_cast<float>(sumV / count);
  for (int id : corners) {
    const unsigned int j = static_cast<unsigned int>(id);
    // Each write starts from the original UV, so a UV listed more than once gets the same value
    // each time.
    newU[j] = (mesh.u[j] - pu) * s + pu;
    newV[j] = (mesh.v[j] - pv) * s + pv;
  }
  // A single non-finite result puts the whole shell back, so a shell is either rescaled entirely
  // or left as it was.
  for (int id : corners) {
    const unsigned int j = static_cast<unsigned int>(id);
    if (std::isfinite(newU[j]) && std::isfinite(newV[j])) continue;
    for (int back : corners) {
      newU[static_cast<unsigned int>(back)] = mesh.u[static_cast<unsigned int>(back)];
      newV[static_cast<unsigned int>(back)] = mesh.v[static_cast<unsigned int>(back)];
    }
    why = "no finite scale";
    return false;
  }
  return true;
}

}  // namespace

uvRatioCmd::~uvRatioCmd() = default;

void* uvRatioCmd::creator() { return new uvRatioCmd(); }

bool uvRatioCmd::isUndoable() const { return true; }

void uvRatioCmd::addRatioFlags(MSyntax& syntax) {
  // Short and long names go to the same flag; doIt reads them through parseRatioFlags.
  syntax.addFlag("uv", "uvRatio", MSyntax::kDouble);
  syntax.addFlag("g", "global", MSyntax::kBoolean);
}

MSyntax uvRatioCmd::newSyntax() {
  MSyntax syntax;
  addRatioFlags(syntax);
  return syntax;
}

MStatus uvRatioCmd::parseRatioFlags(const MArgDatabase& args, double& ratioCm, bool& global) {
  MStatus status;
  double ratio = 1.0;
  if (args.isFlagSet("uv")) {
    status = args.getFlagArgument("uv", 0, ratio);
    if (!status) {
      status.perror("could not parse uv ratio message set");
      return status;
    }
  }
  // The negated comparison also refuses NaN, since NaN > 0 is false; isfinite refuses infinity.
  if (!(ratio > 0.0) || !std::isfinite(ratio)) {
    MGlobal::displayError(MString("the uv ratio must be a length above 0, not ") + ratio);
    return MS::kInvalidParameter;
  }
  // Example: -uv 2 in an inch scene gives 2 × 2.54 = 5.08 cm.
  ratioCm = ratio * centimetresPerUnit();
  global = false;
  if (args.isFlagSet("g")) {
    status = args.getFlagArgument("g", 0, global);
    if (!status) {
      status.perror("could not parse global message set");
      return status;
    }
  }
  return MS::kSuccess;
}

std::vector<MIntArray> uvRatioCmd::getShellFaces(const MDagPath& mesh) {
  MFnMesh meshFn(mesh);
  const MString uvSet = meshFn.currentUVSetName();
  MIntArray shellOfUv;
  unsigned int shellCount = 0;
  // When the shell ids cannot be read, shellCount stays 0 and no face belongs to a shell.
  if (!meshFn.getUvShellsIds(shellOfUv, shellCount, &uvSet)) MGlobal::displayError("error getting uv shell ids");

  std::vector<MIntArray> shells(shellCount);
  MIntArray uvCounts, uvIds;
  meshFn.getAssignedUVs(uvCounts, uvIds, &uvSet);
  unsigned int corner = 0;
  for (unsigned int face = 0; face < uvCounts.length(); ++face) {
    const unsigned int n = static_cast<unsigned int>(uvCounts[face]);
    // A face without UVs, or whose UV has no shell (the shells unavailable), belongs to none.
    if (n > 0 && corner < uvIds.length() && uvIds[corner] >= 0 &&
        static_cast<unsigned int>(uvIds[corner]) < shellOfUv.length()) {
      const int shell = shellOfUv[static_cast<unsigned int>(uvIds[corner])];
      if (shell >= 0 && static_cast<unsigned int>(shell) < shellCount)
        shells[static_cast<unsigned int>(shell)].append(static_cast<int>(face));
    }
    // The corner index advances by every face's count, skipped faces too, so it stays aligned with
    // uvIds.
    corner += n;
  }
  return shells;
}

MStatus uvRatioCmd::computeRescale(const MDagPath& mesh, double ratioCm, bool global, MFloatArray& newU,
                                   MFloatArray& newV, MIntArray& uvCounts, MIntArray& uvIds) {
  if (!addUVNodeMessageCmd::allPolygonsHaveUVs(mesh)) {
    MGlobal::displayError("At least one of the faces on a selected mesh does not have uvs! this will break!");
    return MS::kFailure;
  }
  const std::vector<MIntArray> shells = getShellFaces(mesh);

  MFnMesh meshFn(mesh);
  const MString uvSet = meshFn.currentUVSetName();
  MeshCorners corners;
  if (!meshFn.getUVs(corners.u, corners.v, &uvSet)) MGlobal::displayError("could not assign!\n");
  if (!meshFn.getAssignedUVs(corners.uvCounts, corners.uvIds, &uvSet))
    MGlobal::displayError("could not get assigned uvs!\n");
  meshFn.getVertices(corners.vertexCounts, corners.vertexIds);
  meshFn.getPoints(corners.points, MSpace::kWorld);
  // The outputs are filled before the walkability check, so an unwalkable mesh comes back with its
  // UVs unchanged and success.
  newU = corners.u;
  newV = corners.v;
  uvCounts = corners.uvCounts;
  uvIds = corners.uvIds;
  if (!corners.walkable()) return MS::kSuccess;

  corners.firstCorner.resize(corners.uvCounts.length());
  unsigned int next = 0;
  for (unsigned int face = 0; face < corners.uvCounts.length(); ++face) {
    corners.firstCorner[face] = next;
    next += static_cast<unsigned int>(corners.uvCounts[face]);
  }

  float globalPivot[2] = {0.0f, 0.0f};
  // The global pivot is the mean of every UV of the set, UVs that no face uses included.
  if (global && corners.u.length() > 0) {
    double sumU = 0.0, sumV = 0.0;
    for (unsigned int j = 0; j < corners.u.length(); ++j) {
      sumU += static_cast<double>(corners.u[j]);
      sumV += static_cast<double>(corners.v[j]);
    }
    globalPivot[0] = static_cast<float>(sumU / corners.u.length());
    globalPivot[1] = static_cast<float>(sumV / corners.v.length());
  }

  std::vector<int> shellCorners;
  for (std::size_t s = 0; s < shells.size(); ++s) {
    const char* why = "";
    // Empty shells are passed over silently; a shell that rescaleShell refuses keeps its UVs and
    // draws a warning naming it.
    if (shells[s].length() == 0 ||
        rescaleShell(corners, shells[s], ratioCm, global ? globalPivot : nullptr, shellCorners, newU, newV, why))
      continue;
    MGlobal::displayWarning(MString("uv shell ") + static_cast<int>(s) + " of " + mesh.partialPathName() + " has " +
                            why + ": its uvs are left as they are");
  }
  return MS::kSuccess;
}

MStatus uvRatioCmd::doIt(const MArgList& args) {
  MStatus status;
  const MArgDatabase parsed(syntax(), args, &status);
  if (!status) return status;
  status = parseRatioFlags(parsed, ratioCm_, global_);
  if (!status) return status;

  // The merged list is kept in list_ so that redo and undo can restore it as the active selection.
  MGlobal::getActiveSelectionList(list_);
  MSelectionList hilite;
  MGlobal::getHiliteList(hilite);
  list_.merge(hilite);

  for (MItSelectionList items(list_, MFn::kMesh); !items.isDone(); items.next()) {
    MDagPath path;
    if (!items.getDagPath(path)) continue;
    // A transform or component item is taken to its shape, so that names of the same mesh compare
    // equal by node.
    path.extendToShape();
    // A mesh named twice (selected components and the hilited object, or transform and shape) is
    // rescaled once: a second node inserted with the flags measured before the first would break its
    // history.
    bool named = false;
    for (const MDagPath& mesh : meshes_) named = named || mesh.node() == path.node();
    if (named) continue;

    MFloatArray u, v;
    MIntArray counts, ids;
    // On failure doIt returns before any node is made, so there is nothing to take back.
    status = computeRescale(path, ratioCm_, global_, u, v, counts, ids);
    if (!status) return status;
    meshes_.push_back(path);
    // History and tweak state are captured once here, so every redo inserts, and every undo
    // removes, against the same state.
    hadHistory_.push_back(meshHistory::hasHistory(path));
    hadTweaks_.push_back(meshHistory::hasTweaks(path));
    newU_.push_back(u);
    newV_.push_back(v);
    uvCounts_.push_back(counts);
    uvIds_.push_back(ids);
  }
  if (meshes_.empty()) {
    displayError("uvRatio: select the polygon meshes whose uv shells are to be rescaled");
    return MS::kFailure;
  }
  return redoIt();
}

MStatus uvRatioCmd::redoIt() {
  const std::size_t count = meshes_.size();
  // Resetting the per-run vectors ensures that takeBack only sees nodes made by this run.
  modifyNodes_.assign(count, MObject());
  tweakNodes_.assign(count, MObject());
  inserted_.assign(count, false);

  // A run that fails part way takes back what it made: when doIt fails the host does not keep the
  // command, and nodes left in the meshes before the failure could never be undone.
  const auto fail = [this](const char* message, MStatus status) {
    if (message) MGlobal::displayError(message);
    takeBack();
    return status;
  };
  for (std::size_t i = 0; i < count; ++i) {
    // A mesh gone since doIt keeps null nodes and inserted_ false for this run.
    if (!meshes_[i].isValid()) continue;
    MStatus status;
    MDGModifier modifier;
    // Both nodes are queued on one modifier and created by one doIt.
    modifyNodes_[i] = modifier.createNode(modifyUVNode::id, &status);
    if (!status) return fail("error creating modify uv node", status);
    if (hadTweaks_[i]) {
      tweakNodes_[i] = modifier.createNode("polyTweak", &status);
      if (!status) return fail("error creating tweak node", status);
    }
    status = modifier.doIt();
    if (!status) return fail("error creating modify uv node", status);

    const MObject& node = modifyNodes_[i];
    // With no UVs the plugs are left unset and the node is inserted with empty arrays.
    if (newU_[i].length() > 0 && newV_[i].length() > 0) {
      setArrayPlug(node, modifyUVNode::uArray, doubleArrayData(newU_[i]));
      setArrayPlug(node, modifyUVNode::vArray, doubleArrayData(newV_[i]));
      setArrayPlug(node, modifyUVNode::aUVCounts, intArrayData(uvCounts_[i]));
      setArrayPlug(node, modifyUVNode::aUVids, intArrayData(uvIds_[i]));
    }

    // The flags are passed as copies, so the recorded values stay as captured whatever the call
    // does with its arguments.
    bool hadHistory = hadHistory_[i], hadTweaks = hadTweaks_[i];
    status = meshHistory::insertModifierNode(meshes_[i], modifyNodes_[i], tweakNodes_[i], hadHistory, hadTweaks);
    if (!status) return fail(nullptr, status);
    inserted_[i] = true;
  }
  MGlobal::setActiveSelectionList(list_, MGlobal::kReplaceList);
  return MS::kSuccess;
}

MStatus uvRatioCmd::undoIt() {
  const MStatus status = takeBack();
  MGlobal::setActiveSelectionList(list_, MGlobal::kReplaceList);
  return status;
}

MStatus uvRatioCmd::takeBack() {
  MStatus result;
  // Every slot is cleared even when a removal fails, so the loop always finishes and the last
  // failure is answered.
  for (std::size_t i = 0; i < modifyNodes_.size(); ++i) {
    if (inserted_[i]) {
      if (meshes_[i].isValid()) {
        bool hadHistory = hadHistory_[i], hadTweaks = hadTweaks_[i];
        const MStatus status =
            meshHistory::removeModifierNode(meshes_[i], modifyNodes_[i], tweakNodes_[i], hadHistory, hadTweaks);
        if (!status) result = status;
      } else {
        result = MS::kFailure;
      }
    }
    // A node that never went into the history, or whose mesh is gone, goes on its own.
    deleteNode(modifyNodes_[i]);
    deleteNode(tweakNodes_[i]);
    // The slots are nulled and inserted_ cleared, so a second takeBack finds nothing to do.
    modifyNodes_[i] = MObject();
    tweakNodes_[i] = MObject();
    inserted_[i] = false;
  }
  return result;
}
