/*
 * Reads up to six flags into members. It then takes each selection item holding mesh vertices and
 * records its vertex ids and world positions. The tweaked positions are worked out once through
 * tweaked(), which runs the static steps in a fixed order on a copy. redoIt writes the new
 * positions and undoIt the old ones, mesh by mesh, through savedPoints::write; the four per-item
 * arrays share one index. Under unset flags, flip, snap, scale and move return at once and
 * rotation turns by zero.
 */
#include "uvtools/tweakUVVertsCmd.h"

#include <algorithm>
#include <iterator>

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "core/meshHistory.h"
#include "meshtools/savedPoints.h"

namespace {

// Flags in the order they are read, with the text shown when an argument cannot be read.
struct Flag {
  const char* shortName;
  const char* longName;
  MSyntax::MArgType type;
  const char* unreadable;
};
// parseFlags matches this table by position against its numbers and texts arrays, so an entry
// moved here must move there too.
const Flag kFlags[] = {
    {"r", "rotate", MSyntax::kDouble, "could not parse rotation message set"},
    {"f", "flip", MSyntax::kString, "could not parse flip message set"},
    {"sn", "snap", MSyntax::kString, "could not parse snap message set"},
    {"s", "scale", MSyntax::kString, "could not parse scale message set"},
    {"max", "moveAxis", MSyntax::kString, "could not parse move axis message set"},
    {"m", "move", MSyntax::kDouble, "could not parse move message set"},
};

// Pi over 180, turning the rotate flag's degrees into the radians that rotateBy takes.
constexpr double kDegreesToRadians = 0.017453292519943295;

// Scene units per UV unit, in the host's centimetres.
double uvUnit() { return 10.0 * static_cast<double>(meshHistory::uiUnitToCmFactor()); }

}  // namespace

tweakUVVertsCmd::~tweakUVVertsCmd() = default;

void* tweakUVVertsCmd::creator() { return new tweakUVVertsCmd(); }

bool tweakUVVertsCmd::isUndoable() const { return true; }

MSyntax tweakUVVertsCmd::newSyntax() {
  MSyntax syntax;
  // Each flag takes one argument of the table's type.
  for (const Flag& flag : kFlags) syntax.addFlag(flag.shortName, flag.longName, flag.type);
  return syntax;
}

MStatus tweakUVVertsCmd::parseFlags(const MArgList& args) {
  MStatus status;
  const MArgDatabase database(syntax(), args, &status);
  if (!status) return status;
  // At each index exactly one of the two pointers is set: a number target picks the double
  // overload, otherwise the MString one is used.
  double* const numbers[] = {&rotate_, nullptr, nullptr, nullptr, nullptr, &move_};
  MString* const texts[] = {nullptr, &flip_, &snap_, &scale_, &moveAxis_, nullptr};
  for (std::size_t i = 0; i < sizeof(kFlags) / sizeof(kFlags[0]); ++i) {
    // A flag not given leaves its member at the default set in the class.
    if (!database.isFlagSet(kFlags[i].shortName)) continue;
    status = numbers[i] ? database.getFlagArgument(kFlags[i].shortName, 0, *numbers[i])
                        : database.getFlagArgument(kFlags[i].shortName, 0, *texts[i]);
    if (!status) {
      status.perror(kFlags[i].unreadable);
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus tweakUVVertsCmd::doIt(const MArgList& args) {
  MStatus status = parseFlags(args);
  if (!status) return status;

  MSelectionList active;
  MGlobal::getActiveSelectionList(active);
  // An empty selection, or one with no vertex items, is refused before anything is recorded.
  if (active.length() == 0) return MS::kFailure;
  MItSelectionList items(active, MFn::kMeshVertComponent);
  if (items.isDone()) return MS::kFailure;
  for (; !items.isDone(); items.next()) {
    MDagPath path;
    MObject component;
    // Items whose path cannot be read are passed over.
    if (!items.getDagPath(path, component)) continue;
    MIntArray ids;
    MPointArray points;
    // If the iterator cannot be built, the loop does not run, ids stays empty and the item is
    // skipped below.
    for (MItMeshVertex it(path, component, &status); status && !it.isDone(); it.next()) {
      ids.append(it.index());
      points.append(it.position(MSpace::kWorld));
    }
    if (ids.length() == 0) continue;
    meshes_.push_back(path);
    vertexIds_.push_back(ids);
    oldPoints_.push_back(points);
    // The tweaked points are worked out once here; each redo writes this same result again.
    newPoints_.push_back(tweaked(points));
  }
  return redoIt();
}

MStatus tweakUVVertsCmd::redoIt() {
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    // A failed write stops the loop, leaving the meshes before it written.
    const MStatus status = savedPoints::write(meshes_[i], vertexIds_[i], newPoints_[i]);
    if (!status) return status;
  }
  return MS::kSuccess;
}

MStatus tweakUVVertsCmd::undoIt() {
  for (std::size_t i = 0; i < meshes_.size(); ++i) {
    const MStatus status = savedPoints::write(meshes_[i], vertexIds_[i], oldPoints_[i]);
    if (!status) return status;
  }
  return MS::kSuccess;
}

MPointArray tweakUVVertsCmd::tweaked(const MPointArray& points) const {
  MPointArray result(points);
  // The centre is taken once from the untouched points and handed to flip and snap as is. A turn
  // about it leaves the mean where it was, but a flip about the UV middle moves the points away
  // from it.
  const MPoint center = centerOf(points);
  rotatePoints(result, center, rotate_);
  flipPoints(result, center, flip_);
  snapPoints(result, center, snap_);
  scalePoints(result, scale_);
  movePoints(result, moveAxis_, move_);
  return result;
}

// --- The steps --------------------------------------------------------------------------------------------

MPoint tweakUVVertsCmd::centerOf(const MPointArray& points) {
  MVector sum(0.0, 0.0, 0.0);
  for (unsigned int i = 0; i < points.length(); ++i) sum += MVector(points[i]);
  // With no points the sum stays zero and the centre is the origin.
  if (points.length() > 0) sum /= static_cast<double>(points.length());
  return MPoint(sum);
}

void tweakUVVertsCmd::rotatePoints(MPointArray& points, const MPoint& center, double degrees) {
  // Right-handed about +y through the centre, in the plane of U (x) and V (z): at 90 degrees, a
  // point one unit along +x from the centre goes to one unit along -z.
  const double radians = degrees * kDegreesToRadians;
  for (unsigned int i = 0; i < points.length(); ++i)
    points[i] = center + (points[i] - center).rotateBy(MVector::kYaxis, radians);
}

void tweakUVVertsCmd::flipPoints(MPointArray& points, const MPoint& center, const MString& flip) {
  const bool inU = flip == "U" || flip == "centerU";
  const bool inV = flip == "V" || flip == "centerV";
  // Any other text, "none" included, leaves the points alone.
  if (!inU && !inV) return;
  // About the selection's centre, or about the middle of the UV square (0.5).
  const double half = 0.5 * uvUnit();
  const double pivot = flip == "centerU" || flip == "centerV" ? half : (inU ? center.x : center.z);
  for (unsigned int i = 0; i < points.length(); ++i) {
    double& coordinate = inU ? points[i].x : points[i].z;
    // Mirrors across the pivot: at pivot 5, a coordinate of 2 becomes 5 - (2 - 5) = 8.
    coordinate = pivot - (coordinate - pivot);
  }
}

void tweakUVVertsCmd::snapPoints(MPointArray& points, const MPoint& center, const MString& snap) {
  if (snap == "none" || points.length() == 0) return;
  // The bounds are those of the current points, after rotate and flip.
  double minX = points[0].x, maxX = points[0].x, minZ = points[0].z, maxZ = points[0].z;
  for (unsigned int i = 1; i < points.length(); ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minZ = std::min(minZ, points[i].z);
    maxZ = std::max(maxZ, points[i].z);
  }
  // left, right and leftAverage set x (U); up, down and downAverage set z (V).
  const bool onX = snap == "left" || snap == "right" || snap == "leftAverage";
  double target;
  if (snap == "up") target = maxZ;
  else if (snap == "down") target = minZ;
  else if (snap == "left") target = minX;
  else if (snap == "right") target = maxX;
  else if (snap == "leftAverage") target = center.x;
  else if (snap == "downAverage") target = center.z;
  else return;
  // Every point gets the same coordinate, collapsing the selection onto one line: "up" with z from
  // 1 to 4 puts all points at z = 4.
  for (unsigned int i = 0; i < points.length(); ++i) (onX ? points[i].x : points[i].z) = target;
}

void tweakUVVertsCmd::scalePoints(MPointArray& points, const MString& scale) {
  struct Scaling {
    const char* name;
    bool onX, onZ;
    double factor;
  };
  static const Scaling kScalings[] = {{"fullUp", true, true, 2.0},  {"fullDown", true, true, 0.5},
                                      {"topUp", false, true, 2.0},  {"topDown", false, true, 0.5},
                                      {"leftUp", true, false, 2.0}, {"leftDown", true, false, 0.5}};
  // Only an exact name from the table scales; anything else returns with the points unchanged.
  const auto chosen = std::find_if(std::begin(kScalings), std::end(kScalings),
                                   [&scale](const Scaling& s) { return scale == s.name; });
  if (chosen == std::end(kScalings)) return;
  // About the UV corner (1, 1).
  const double pivot = uvUnit();
  for (unsigned int i = 0; i < points.length(); ++i) {
    // With uvUnit() at 10 and factor 2, x = 6 becomes 10 + (6 - 10) * 2 = 2; factor 0.5 takes it
    // to 8.
    if (chosen->onX) points[i].x = pivot + (points[i].x - pivot) * chosen->factor;
    if (chosen->onZ) points[i].z = pivot + (points[i].z - pivot) * chosen->factor;
  }
}

void tweakUVVertsCmd::movePoints(MPointArray& points, const MString& axis, double amount) {
  int coordinate;
  // Axis names map to coordinate indices 0, 1 and 2; any other text, "none" included, moves
  // nothing.
  if (axis == "x") coordinate = 0;
  else if (axis == "y") coordinate = 1;
  else if (axis == "z") coordinate = 2;
  else return;
  // amount is in UV units: 0.5 moves 5 scene units when uvUnit() is 10.
  const double distance = amount * uvUnit();
  for (unsigned int i = 0; i < points.length(); ++i) points[i][static_cast<unsigned int>(coordinate)] += distance;
}
