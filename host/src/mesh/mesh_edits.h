#pragma once

#include <string>
#include <vector>

#include "mesh/vec3.h"

namespace loom::mesh {

class Mesh;

// Where each old id went in an edit: its new id, or -1 when it was removed. Vertices and faces that stay
// keep their relative order (removals compact the ids above them). An old edge maps to the new edge joining
// its ends' new vertices, when there is one.
struct EditMap {
  std::vector<int> vertices;
  std::vector<int> faces;
  std::vector<int> edges;
};

// The edits host commands build on. Each checks its input first and, on refusal, says why in *error and
// leaves the mesh as it was. How the data a mesh carries follows an edit:
// - UVs: a face-vertex keeps its UV id; a face-vertex made on an edge gets a new UV between the two it
//   lies between (shared by the faces that shared both); a face left partly mapped is unmapped; new faces
//   are unmapped; UVs are never removed, even when no face uses them any more.
// - User normals follow their face-vertex; one made on an edge is locked only when both ends were, with
//   the normalised blend.
// - Edge smoothing and creases follow the edges through the vertex map; both halves of a split edge keep
//   its values; edges that merge take the crease of the most creased and are hard if any was.
// - Face colours follow their face; a merged face takes the colour of its lowest old face.
// - Vertices that an edit leaves with no face are removed; vertices that had no face before are kept.
// Each edit builds the mesh anew from a draft of its faces: linear in the size of the mesh, whatever the
// size of the change. Batch changes into one call where the caller can.

// A corner of a face to append: an existing vertex, or a new one at a position.
struct FaceCorner {
  int vertex = -1;  // an existing vertex id, or -1 for a new vertex at `point`
  Vec3f point;
};

// Appends one face; new vertices are appended in corner order. Existing vertex, face and edge ids do not
// change. Returns the new face id, or -1.
int appendFace(Mesh& mesh, const std::vector<FaceCorner>& corners, std::string* error = nullptr);

bool deleteFaces(Mesh& mesh, const std::vector<int>& faces, EditMap* map = nullptr, std::string* error = nullptr);

// Removes the vertices and every face that uses them.
bool deleteVertices(Mesh& mesh, const std::vector<int>& vertices, EditMap* map = nullptr,
                    std::string* error = nullptr);

// Removes edges: the faces on both sides of an inner edge merge into one polygon (in the place of the
// lowest of them); the face of a border edge is deleted. Refused when an edge has three or more faces, or
// when the faces to merge would not make one simple polygon.
bool deleteEdges(Mesh& mesh, const std::vector<int>& edges, EditMap* map = nullptr, std::string* error = nullptr);

// Adds a vertex on an edge at end0 + t * (end1 - end0), 0 <= t <= 1, inserted into every face of the edge.
// Returns the new vertex id (the last one), or -1.
int splitEdge(Mesh& mesh, int edge, float t, std::string* error = nullptr);

// Merges the two ends of an edge into one vertex at its middle, which keeps the lower id. Faces that used
// both ends lose a corner; triangles among them disappear. Refused when a face uses both ends without the
// edge between them.
bool collapseEdge(Mesh& mesh, int edge, EditMap* map = nullptr, std::string* error = nullptr);

// Merges vertices within `distance` of each other (transitively) into the one of lowest id, placed at
// their mean. Only `vertices` are considered when given (ids out of range are skipped), every vertex
// otherwise. In faces, a run of merged corners becomes one corner; a face left with fewer than three
// corners, or with a vertex twice, is deleted. Returns the number of vertices removed.
int mergeVertices(Mesh& mesh, float distance, const std::vector<int>* vertices = nullptr, EditMap* map = nullptr);

}  // namespace loom::mesh
