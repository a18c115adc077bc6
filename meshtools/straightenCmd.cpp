/*
 * Straightens the selected vertices of one mesh onto a fitted line, with undo. parseArgs turns the
 * axis words into keptAxes_ and mirrorAxis_, leaving the defaults where a flag is absent. doIt
 * then collects the vertex ids, reads their world points, grouped by mirror side when there are
 * sides, and fills newPoints_ through fitLine for each group. The mesh state is saved last, before
 * redoIt writes. undoIt puts back oldPoints_ together with that saved state.
 */
#include "meshtools/straightenCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MFnMesh.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>
#include <maya/MString.h>
#include <maya/MVector.h>

#include "core/mathHelper.h"
#include "meshtools/mirrorPlane.h"
#include "meshtools/savedPoints.h"
#include "meshtools/vertexSelection.h"

namespace {

const char* const kAxisFlag = "ax";
const char* const kMirrorAxisFlag = "axm";
const char* const kAverageFlag = "av";

// The value an axis word gives, or -1 for a word that names none.
int keptAxesOf(const MString& word) {
  // Each word's index is its kept-axes value and the row of keeps' table; "all" gives 6, whose row
  // keeps no coordinate, so the vertex moves fully onto the line.
  const char* const names[] = {"x", "y", "z", "xy", "xz", "yz", "all"};
  for (int i = 0; i < 7; ++i)
    if (word == names[i]) return i;
  return -1;
}

int mirrorAxisOf(const MString& word) {
  if (word == "x") return 0;
  if (word == "y") return 1;
  if (word == "z") return 2;
  if (word == "all") return mirrorPlane::kAllAxes;
  return -1;
}

// A mistyped axis must not straighten along another: the command is refused, naming the word.
MStatus refuseAxisWord(const char* flag, const MString& word, const char* words) {
  MPxCommand::displayError(MString("ktStraightenCmd: -") + flag + " \"" + word + "\" is not an axis; use " + words);
  return MS::kInvalidParameter;
}

// Which world coordinates each kept-axes value hands back to the vertex.
bool keeps(int keptAxes, unsigned int coordinate) {
  static const bool table[7][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                   {true, true, false},  {true, false, true},  {false, true, true},
                                   {false, false, false}};
  // A value outside 0 to 6 keeps no coordinate.
  return keptAxes >= 0 && keptAxes < 7 && table[keptAxes][coordinate];
}

// The first point strictly farthest from from (the first on ties); from itself when every point lies on it.
MPoint farthestFrom(const MPoint& from, const MPointArray& points, unsigned int start, unsigned int count) {
  MPoint farthest = from;
  double best = 0.0;
  for (unsigned int i = start; i < start + count; ++i) {
    const double d = from.distanceTo(points[i]);
    if (d > best) {
      best = d;
      farthest = points[i];
    }
  }
  return farthest;
}

}  // namespace

straightenCmd::~straightenCmd() = default;

void* straightenCmd::creator() { return new straightenCmd(); }

MSyntax straightenCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kAxisFlag, "axis", MSyntax::kString);
  syntax.addFlag(kMirrorAxisFlag, "axisMirror", MSyntax::kString);
  syntax.addFlag(kAverageFlag, "average", MSyntax::kBoolean);
  return syntax;
}

bool straightenCmd::isUndoable() const { return true; }

MStatus straightenCmd::parseArgs(const MArgList& args) {
  MStatus status;
  const MArgDatabase db(syntax(), args, &status);
  if (!status) return status;
  MString word;
  if (db.isFlagSet(kAxisFlag)) {
    status = db.getFlagArgument(kAxisFlag, 0, word);
    if (!status) {
      status.perror("could not parse straighten axis command message set");
      return status;
    }
    const int keptAxes = keptAxesOf(word);
    // The refusal returns before assigning, so keptAxes_ keeps its earlier value.
    if (keptAxes < 0) return refuseAxisWord(kAxisFlag, word, "x, y, z, xy, xz, yz or all");
    keptAxes_ = keptAxes;
  }
  if (db.isFlagSet(kMirrorAxisFlag)) {
    status = db.getFlagArgument(kMirrorAxisFlag, 0, word);
    if (!status) {
      status.perror("could not parse straighten mirror axis command message set");
      return status;
    }
    const int mirrorAxis = mirrorAxisOf(word);
    if (mirrorAxis < 0) return refuseAxisWord(kMirrorAxisFlag, word, "x, y, z or all");
    mirrorAxis_ = mirrorAxis;
  }
  if (db.isFlagSet(kAverageFlag)) {
    status = db.getFlagArgument(kAverageFlag, 0, average_);
    if (!status) {
      status.perror("could not parse straighten average message set");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus straightenCmd::doIt(const MArgList& args) {
  MStatus status = parseArgs(args);
  if (!status) return status;
  // The mirror axis is the flag's; only the space comes from the window, and world space without it.
  if (mirrorPlane::windowExists()) mirrorSpace_ = mirrorPlane::readSpace(mirrorSpace_);

  MSelectionList list;
  status = vertexSelection::getSingleObject(list);
  if (!status) return status;
  vertexSelection::addVertices(list, meshPath_, vertexIds_);
  vertexSelection::addEdgeEnds(list, meshPath_, vertexIds_);
  // A vertex that is both selected and an end of a selected edge is counted once.
  mathHelper::sortUnique(vertexIds_);
  // Nothing of a mesh selected: nothing to straighten, and nothing said.
  if (!meshPath_.isValid()) return MS::kFailure;

  bool halves = false;
  // The ids may be reordered here to match oldPoints_, with halves set when the two sides can be
  // fitted apart.
  status = mirrorPlane::pointsOfHalves(meshPath_, mirrorAxis_, mirrorSpace_, vertexIds_, oldPoints_, halves);
  if (!status) return status;
  // The copy gives newPoints_ one entry per id, so fitLine can write by index.
  newPoints_ = oldPoints_;
  const unsigned int n = vertexIds_.length();
  if (halves) {
    // With 6 ids this fits places 0 to 2, then places 3 to 5.
    fitLine(0, n / 2);
    fitLine(n / 2, n / 2);
  } else {
    fitLine(0, n);
  }
  // Taken after the fit and before the first write, so it holds the mesh as it was.
  oldState_ = savedPoints::take(meshPath_, vertexIds_);
  return redoIt();
}

void straightenCmd::fitLine(unsigned int start, unsigned int count) {
  // An empty group would divide by zero below.
  if (count == 0) return;
  MVector sum(0.0, 0.0, 0.0);
  for (unsigned int i = start; i < start + count; ++i) sum += MVector(oldPoints_[i]);
  const MPoint centre(sum / static_cast<double>(count));
  const MPoint a = farthestFrom(centre, oldPoints_, start, count);
  // A is the point farthest from the centre, b the point farthest from a. For x = 0, 1 and 3, the
  // centre is at 4/3, a is 3 (at distance 5/3), and b is 0, so the line runs through 3 and 0.
  const MPoint b = farthestFrom(a, oldPoints_, start, count);
  for (unsigned int i = start; i < start + count; ++i) {
    // Projects the old point onto the line through a along a - b.
    MPoint onLine = mathHelper::closestPointOnLine(a, a - b, oldPoints_[i]);
    for (unsigned int c = 0; c < 3; ++c)
      if (keeps(keptAxes_, c)) onLine[c] = oldPoints_[i][c];
    newPoints_[i] = onLine;
  }
}

MStatus straightenCmd::redoIt() { return savedPoints::write(meshPath_, vertexIds_, newPoints_); }

// The saved state lets the mesh be restored exactly, not just its point positions.
MStatus straightenCmd::undoIt() { return savedPoints::putBack(meshPath_, vertexIds_, oldPoints_, oldState_); }
