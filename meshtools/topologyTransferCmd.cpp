#include "meshtools/topologyTransferCmd.h"

#include <maya/MArgDatabase.h>
#include <maya/MFn.h>
#include <maya/MFnMesh.h>
#include <maya/MFnSingleIndexedComponent.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshEdge.h>
#include <maya/MItMeshVertex.h>
#include <maya/MItSelectionList.h>
#include <maya/MObject.h>
#include <maya/MSelectionList.h>
#include <maya/MSpace.h>

namespace {

const char* const kTransferFlag = "tr";
const char* const kMismatch = "objects do not match! \n";

bool writesWorld(const MString& mode) { return mode == "wspace"; }
bool writesObject(const MString& mode) { return mode == "lspace"; }

// The points a mode reads and writes: object space for "lspace", world space otherwise.
MSpace::Space spaceOf(const MString& mode) { return writesObject(mode) ? MSpace::kObject : MSpace::kWorld; }

// The name the user knows a mesh by: its transform's.
MString nameOf(const MDagPath& path) {
  MDagPath transform(path);
  if (transform.node().hasFn(MFn::kMesh)) transform.pop();
  return transform.partialPathName();
}

// The one element of a single-indexed component, or -1 when it holds another number of them.
int onlyElement(const MObject& component) {
  MFnSingleIndexedComponent fn(component);
  if (fn.elementCount() != 1) return -1;
  return fn.element(0);
}

// The face both edges bound (the lowest such id), or -1. Face lists are short and ascending.
int sharedFace(const int* first, int firstCount, const int* second, int secondCount) {
  for (int i = 0; i < firstCount; ++i)
    for (int j = 0; j < secondCount; ++j)
      if (first[i] == second[j]) return first[i];
  return -1;
}

MObject vertexComponent(int vertex) {
  MFnSingleIndexedComponent fn;
  MObject component = fn.create(MFn::kMeshVertComponent);
  fn.addElement(vertex);
  return component;
}

}  // namespace

topologySelectionObject::~topologySelectionObject() = default;

topologyTransferCmd::~topologyTransferCmd() = default;

void* topologyTransferCmd::creator() { return new topologyTransferCmd(); }

MSyntax topologyTransferCmd::newSyntax() {
  MSyntax syntax;
  syntax.addFlag(kTransferFlag, "transfer", MSyntax::kString);
  return syntax;
}

bool topologyTransferCmd::isUndoable() const { return true; }

MStatus topologyTransferCmd::parseTransferFlag(const MSyntax& syntax, const MArgList& args, MString& mode) {
  MStatus status;
  const MArgDatabase db(syntax, args, &status);
  if (!status) return status;
  if (db.isFlagSet(kTransferFlag)) {
    status = db.getFlagArgument(kTransferFlag, 0, mode);
    if (!status) {
      status.perror("could not parse message set");
      return status;
    }
  }
  return MS::kSuccess;
}

// --- The walk --------------------------------------------------------------------------------------------

namespace {

// What a vertex pushes when the walk first reaches it: its edges in the host's rotational order, turned to
// start at the edge it was reached by, their far ends, and the face between each pair of neighbouring
// edges (the last and the first included) where the two bound one.
class VertexTurn {
 public:
  VertexTurn(const MDagPath& mesh, MStatus* status)
      : vertices_(mesh, MObject::kNullObj, status), edges_(mesh, MObject::kNullObj, &edgeStatus_) {
    if (status && *status) *status = edgeStatus_;
  }

  MStatus turn(int v, int reachedBy) {
    int previous = 0;
    MStatus status = vertices_.setIndex(v, previous);
    if (!status) return status;
    vertices_.getConnectedEdges(around_);
    vertices_.getConnectedVertices(farEnds_);
    vertices_.getConnectedFaces(between_);
    const unsigned int n = around_.length();
    // The turn starts at the edge v was reached by (its last place); the start vertex is always reached
    // by one of its own edges, as walk checks.
    first_ = 0;
    for (unsigned int k = 0; k < n; ++k)
      if (around_[k] == reachedBy) first_ = k;
    faces_.clear();
    ends_.clear();
    // A vertex of one fan of three or more edges lists face i between its edges i and i + 1 (at a border
    // the last pair has none). Anywhere else the faces of each edge are compared.
    const unsigned int faceCount = between_.length();
    if (n >= 3 && farEnds_.length() == n && (faceCount == n || faceCount + 1 == n)) {
      for (unsigned int k = 0; k < n; ++k) {
        const unsigned int place = (first_ + k) % n;
        if (place < faceCount) faces_.push_back(between_[place]);
      }
      return MS::kSuccess;
    }
    return turnThroughEdgeFaces(v);
  }

  unsigned int count() const { return around_.length(); }
  int edge(unsigned int k) const { return around_[(first_ + k) % around_.length()]; }
  int farEnd(unsigned int k) const { return ends_.empty() ? farEnds_[(first_ + k) % around_.length()] : ends_[k]; }
  const std::vector<int>& faces() const { return faces_; }

 private:
  MStatus turnThroughEdgeFaces(int v) {
    const unsigned int n = around_.length();
    std::vector<int> offsets{0};
    std::vector<int> ids;
    int previous = 0;
    for (unsigned int k = 0; k < n; ++k) {
      MStatus status = edges_.setIndex(edge(k), previous);
      if (!status) return status;
      const int end0 = edges_.index(0);
      ends_.push_back(end0 == v ? edges_.index(1) : end0);
      edges_.getConnectedFaces(edgeFaces_);
      for (unsigned int j = 0; j < edgeFaces_.length(); ++j) ids.push_back(edgeFaces_[j]);
      offsets.push_back(static_cast<int>(ids.size()));
    }
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int next = (k + 1) % n;
      const int face = sharedFace(ids.data() + offsets[k], offsets[k + 1] - offsets[k], ids.data() + offsets[next],
                                  offsets[next + 1] - offsets[next]);
      if (face != -1) faces_.push_back(face);
    }
    return MS::kSuccess;
  }

  MStatus edgeStatus_;
  MItMeshVertex vertices_;
  MItMeshEdge edges_;
  MIntArray around_;
  MIntArray farEnds_;
  MIntArray between_;
  MIntArray edgeFaces_;
  unsigned int first_ = 0;
  std::vector<int> ends_;  // far ends worked out edge by edge, in turn order; empty when farEnds_ serves
  std::vector<int> faces_;
};

}  // namespace

// Depth-first, with last-in-first-out stacks of vertices, edges and faces: each vertex reached for the
// first time pushes its turn, the last element of each list ending on top, so that the next vertex taken is
// the far end of the edge before the one it was reached by in the turning order. Two meshes of the same
// connectivity walked from corresponding vertices and edges therefore take their ids at corresponding
// places. The vertex and edge stacks always hold as many entries, each vertex the far end of the edge
// beside it, so they are kept as one stack of steps; the face stack is popped once per step whatever it
// holds, and faces left on it at the end are not counted.
MStatus topologyTransferCmd::walk(const MDagPath& mesh, int startVertex, int startEdge, Walk& result) {
  result = Walk();
  MStatus status;
  const MFnMesh meshFn(mesh, &status);
  if (!status) return status;
  const int vertexCount = meshFn.numVertices();
  const int edgeCount = meshFn.numEdges();
  const int faceCount = meshFn.numPolygons();
  if (startVertex < 0 || startVertex >= vertexCount || startEdge < 0 || startEdge >= edgeCount)
    return MS::kInvalidParameter;
  int2 ends = {0, 0};
  meshFn.getEdgeVertices(startEdge, ends);
  if (ends[0] != startVertex && ends[1] != startVertex) return MS::kInvalidParameter;
  VertexTurn turn(mesh, &status);
  if (!status) return status;

  // One table of visited marks: the vertices, then the edges, then the faces.
  const std::size_t firstEdge = static_cast<std::size_t>(vertexCount);
  const std::size_t firstFace = firstEdge + static_cast<std::size_t>(edgeCount);
  std::vector<unsigned char> seen(firstFace + static_cast<std::size_t>(faceCount), 0);
  struct Step {
    int vertex;
    int edge;  // the edge the vertex is reached by
    int from;  // the edge's other end
  };
  std::vector<Step> steps{{startVertex, startEdge, ends[0] == startVertex ? ends[1] : ends[0]}};
  std::vector<int> faceStack;
  steps.reserve(static_cast<std::size_t>(vertexCount));
  result.vertexOrder.reserve(static_cast<std::size_t>(vertexCount));
  result.valences.reserve(static_cast<std::size_t>(vertexCount));
  result.edgeEnds.reserve(2 * static_cast<std::size_t>(edgeCount));

  int f = -1;
  while (!steps.empty()) {
    const Step top = steps.back();
    steps.pop_back();
    if (!faceStack.empty()) {
      f = faceStack.back();
      faceStack.pop_back();
    }
    unsigned char& edgeMark = seen[firstEdge + static_cast<std::size_t>(top.edge)];
    if (!edgeMark) {
      edgeMark = 1;
      result.edgeEnds.push_back(top.vertex);
      result.edgeEnds.push_back(top.from);
    }
    if (f != -1) {
      unsigned char& faceMark = seen[firstFace + static_cast<std::size_t>(f)];
      if (!faceMark) {
        faceMark = 1;
        ++result.faceCount;
      }
    }
    unsigned char& vertexMark = seen[static_cast<std::size_t>(top.vertex)];
    if (vertexMark) continue;
    vertexMark = 1;
    result.vertexOrder.push_back(top.vertex);
    status = turn.turn(top.vertex, top.edge);
    if (!status) return status;
    result.valences.push_back(static_cast<int>(turn.count()));
    for (unsigned int k = 0; k < turn.count(); ++k) steps.push_back({turn.farEnd(k), turn.edge(k), top.vertex});
    faceStack.insert(faceStack.end(), turn.faces().begin(), turn.faces().end());
  }
  return MS::kSuccess;
}

// --- The command ------------------------------------------------------------------------------------------

void topologyTransferCmd::clear() {
  oldPoints_.clear();
  newPoints_.clear();
  records_.clear();
  mode_.clear();
}

MStatus topologyTransferCmd::readSelection() {
  MSelectionList list;
  MGlobal::getActiveSelectionList(list);

  for (MItSelectionList it(list, MFn::kMeshVertComponent); !it.isDone(); it.next()) {
    topologySelectionObject record;
    MObject component;
    it.getDagPath(record.path, component);
    record.vertex = onlyElement(component);
    if (record.vertex < 0) {
      MGlobal::displayError("you must only have 1 vert selected !\n");
      return MS::kFailure;
    }
    records_.push_back(record);
  }

  for (MItSelectionList it(list, MFn::kMeshEdgeComponent); !it.isDone(); it.next()) {
    MDagPath path;
    MObject component;
    it.getDagPath(path, component);
    const int edge = onlyElement(component);
    if (edge < 0) {
      MGlobal::displayError("you must only have 1 edge selected !\n");
      return MS::kFailure;
    }
    topologySelectionObject* owner = nullptr;
    for (topologySelectionObject& record : records_)
      if (record.path.fullPathName() == path.fullPathName()) owner = &record;
    // An edge must start its own mesh's walk: with no vertex selected there it has nowhere to go.
    if (owner == nullptr) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(path) + " has an edge selected but no vertex");
      return MS::kFailure;
    }
    owner->edge = edge;
  }

  if (records_.empty()) {
    MGlobal::displayError("ktTransferTopology: select one vertex and one edge on each mesh, the source first");
    return MS::kFailure;
  }
  for (const topologySelectionObject& record : records_) {
    if (record.edge < 0) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(record.path) + " has a vertex selected but no edge");
      return MS::kFailure;
    }
  }
  return MS::kSuccess;
}

MStatus topologyTransferCmd::matchWalks(const Walk& source, const Walk& target,
                                        const topologySelectionObject& targetRecord) const {
  const topologySelectionObject& sourceRecord = records_.front();
  int sourceVertex = -1;
  int targetVertex = -1;
  bool parted = source.edgeEnds.size() != target.edgeEnds.size() ||
                source.vertexOrder.size() != target.vertexOrder.size() || source.faceCount != target.faceCount;

  // The first place where the valences differ, or where the target's walk ended early.
  for (std::size_t j = 0; j < source.valences.size() && sourceVertex < 0; ++j) {
    if (j >= target.valences.size()) {
      sourceVertex = source.vertexOrder[j - 1];
      targetVertex = target.vertexOrder[j - 1];
    } else if (source.valences[j] != target.valences[j]) {
      sourceVertex = source.vertexOrder[j];
      targetVertex = target.vertexOrder[j];
    }
  }
  parted = parted || sourceVertex >= 0;

  // Equal counts and valences can still hide another connectivity: every edge must join the vertices at
  // the same places of both walks. The first edge that does not shows where the walks part.
  if (!parted) {
    std::vector<int> sourcePlace(static_cast<std::size_t>(MFnMesh(sourceRecord.path).numVertices()), -1);
    std::vector<int> targetPlace(static_cast<std::size_t>(MFnMesh(targetRecord.path).numVertices()), -1);
    for (std::size_t i = 0; i < source.vertexOrder.size(); ++i) {
      sourcePlace[static_cast<std::size_t>(source.vertexOrder[i])] = static_cast<int>(i);
      targetPlace[static_cast<std::size_t>(target.vertexOrder[i])] = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < source.edgeEnds.size(); ++i) {
      const int s = source.edgeEnds[i];
      const int t = target.edgeEnds[i];
      if (sourcePlace[static_cast<std::size_t>(s)] != targetPlace[static_cast<std::size_t>(t)]) {
        sourceVertex = s;
        targetVertex = t;
        parted = true;
        break;
      }
    }
  }
  if (!parted) return MS::kSuccess;

  MGlobal::displayError(kMismatch);
  if (sourceVertex < 0) {
    sourceVertex = 0;
    targetVertex = 0;
  }
  MSelectionList place;
  place.add(sourceRecord.path, vertexComponent(sourceVertex));
  place.add(targetRecord.path, vertexComponent(targetVertex));
  MGlobal::setActiveSelectionList(place);
  return MS::kFailure;
}

MStatus topologyTransferCmd::doIt(const MArgList& args) {
  MStatus status = parseTransferFlag(syntax(), args, mode_);
  if (!status) return status;

  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  if (list.length() == 0) return redoIt();
  if (list.length() == 1) {
    MGlobal::displayError("Must have at least 2 objects selected!");
    clear();
    return MS::kFailure;
  }
  status = readSelection();
  if (!status) {
    clear();
    return MS::kFailure;
  }

  Walk sourceWalk;
  const topologySelectionObject& source = records_.front();
  if (!walk(source.path, source.vertex, source.edge, sourceWalk)) {
    MGlobal::displayError("ktTransferTopology: edge " + MString() + source.edge + " of " + nameOf(source.path) +
                          " does not leave vertex " + source.vertex);
    clear();
    return MS::kFailure;
  }
  const bool moves = writesWorld(mode_) || writesObject(mode_);
  const MSpace::Space space = spaceOf(mode_);
  MPointArray sourcePoints;
  if (moves && !MFnMesh(source.path).getPoints(sourcePoints, space)) {
    MGlobal::displayError("could get points!\n");
    clear();
    return MS::kFailure;
  }

  for (std::size_t k = 1; k < records_.size(); ++k) {
    const topologySelectionObject& target = records_[k];
    MFnMesh targetFn(target.path);
    MPointArray points;
    if (!targetFn.getPoints(points, space)) {
      MGlobal::displayError("could get points!\n");
      clear();
      return MS::kFailure;
    }
    Walk targetWalk;
    if (!walk(target.path, target.vertex, target.edge, targetWalk)) {
      MGlobal::displayError("ktTransferTopology: edge " + MString() + target.edge + " of " + nameOf(target.path) +
                            " does not leave vertex " + target.vertex);
      clear();
      return MS::kFailure;
    }
    if (!matchWalks(sourceWalk, targetWalk, target)) {
      clear();
      return MS::kFailure;
    }
    oldPoints_.push_back(points);
    if (moves) {
      for (std::size_t i = 0; i < sourceWalk.vertexOrder.size(); ++i)
        points[static_cast<unsigned int>(targetWalk.vertexOrder[i])] =
            sourcePoints[static_cast<unsigned int>(sourceWalk.vertexOrder[i])];
    }
    newPoints_.push_back(points);
  }
  return redoIt();
}

// Every target is checked before any is written, so that a target deleted or rebuilt since leaves all of
// them as they are.
MStatus topologyTransferCmd::writePoints(std::vector<MPointArray>& points) const {
  if (!writesWorld(mode_) && !writesObject(mode_)) return MS::kSuccess;
  for (std::size_t k = 0; k < points.size(); ++k) {
    const MDagPath& path = records_[k + 1].path;
    if (!path.isValid() || MFnMesh(path).numVertices() != static_cast<int>(points[k].length())) {
      MGlobal::displayError("ktTransferTopology: " + nameOf(path) + " has changed its vertices since; nothing is moved");
      return MS::kFailure;
    }
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    MFnMesh meshFn(records_[k + 1].path);
    const MStatus status = meshFn.setPoints(points[k], spaceOf(mode_));
    if (!status) return status;
  }
  return MS::kSuccess;
}

MStatus topologyTransferCmd::redoIt() { return writePoints(newPoints_); }

MStatus topologyTransferCmd::undoIt() { return writePoints(oldPoints_); }
