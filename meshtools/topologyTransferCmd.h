// ktTransferTopology: gives meshes of the same connectivity, but their own vertex numbering, the shape of
// one of them. On every mesh the user selects one vertex and one edge leaving it, at corresponding places;
// the first mesh with a selected vertex is the source. Each mesh is walked depth-first from its vertex and
// edge, turning the same way round every vertex, so that the n-th vertex reached on a target corresponds
// to the n-th reached on the source; a target whose walk does not follow the source's step for step is
// refused, and the vertices where the two walks part are selected.
//
//   ktTransferTopology -tr wspace   targets take the source's world positions
//   ktTransferTopology -tr lspace   ... its object-space positions
//   ktTransferTopology              checks the meshes only
#pragma once

#include <vector>

#include <maya/MArgList.h>
#include <maya/MDagPath.h>
#include <maya/MPointArray.h>
#include <maya/MPxCommand.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MSyntax.h>

// The selection on one mesh taking part: its path, its selected edge and its selected vertex (-1 until
// found in the selection).
class topologySelectionObject {
 public:
  virtual ~topologySelectionObject();

  MDagPath path;
  int edge = -1;
  int vertex = -1;
};

class topologyTransferCmd : public MPxCommand {
 public:
  ~topologyTransferCmd() override;

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static void* creator();
  // The one flag, tr / transfer (string); ktTransferVertexNormals parses the same.
  static MSyntax newSyntax();
  // Reads the flag's value into mode (left alone without the flag); prints "could not parse message set"
  // when its argument cannot be read.
  static MStatus parseTransferFlag(const MSyntax& syntax, const MArgList& args, MString& mode);

  // What a walk from one vertex and edge reaches, in the order the walk first takes it.
  struct Walk {
    std::vector<int> vertexOrder;
    std::vector<int> valences;  // per vertex of the vertex order, its number of edges
    // Per edge, its two ends as the walk took it: the vertex it led to, then the one it was taken from.
    std::vector<int> edgeEnds;
    std::size_t faceCount = 0;
    std::vector<int> places;  // per vertex of the mesh, its place in the vertex order, or -1 when not reached
  };
  // Walks the piece of the mesh that holds the start vertex, over its faces read once in bulk. Fails when
  // the mesh cannot be read or the start edge does not end at the start vertex.
  static MStatus walk(const MDagPath& mesh, int startVertex, int startEdge, Walk& result);
  // The same correspondence found over flat arrays, breadth-first, without the walk's order: per source
  // vertex its target vertex, or -1 where the walk does not reach. It decides only where the walks cannot
  // tell another answer: faces listed alike from the same start, or both pieces copies of each other with
  // every vertex one fan of faces wound alike. Returns false anywhere else, leaving it to the walks.
  static bool correspond(const MDagPath& source, int sourceVertex, int sourceEdge, const MDagPath& target,
                         int targetVertex, int targetEdge, std::vector<int>& targetOf);

 private:
  MStatus readSelection();
  // Refuses a target whose walk does not follow the source's, selecting where the two part.
  MStatus matchWalks(const Walk& source, const Walk& target, const topologySelectionObject& targetRecord) const;
  // Takes the arrays as the host does, writable; they are not changed.
  MStatus writePoints(std::vector<MPointArray>& points) const;
  void clear();

  std::vector<MPointArray> oldPoints_;  // per target, all its points before
  std::vector<MPointArray> newPoints_;  // per target, all its points after
  std::vector<topologySelectionObject> records_;  // the source, then the targets in selection order
  MString mode_;
};
