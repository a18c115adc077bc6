#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/cow_array.h"
#include "mesh/span.h"
#include "mesh/vec3.h"

namespace loom::mesh {

struct Topology;
struct Triangulation;
struct UvJoins;
struct UvUses;
class MeshEditor;

// A named set of texture coordinates. Each face-vertex (aligned with the connects) uses a UV id or -1; a face
// is mapped on all its corners or on none. UVs used by no face are allowed (the host keeps them).
// Its arrays are shared between copies like the mesh's own: a mesh whose UVs move copies neither its ids
// nor its other sets.
struct UvSet {
  std::string name;
  CowArray<float> u;
  CowArray<float> v;
  CowArray<int> faceVertexUvs;  // empty while no face is mapped

  int numUvs() const { return static_cast<int>(u.size()); }
};

struct Color4f {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

inline bool operator==(const Color4f& x, const Color4f& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}

// The UV set a mesh gets when UVs are first given to it with no set named.
inline constexpr const char* kDefaultUvSet = "map1";

// A polygon mesh as the host models it: single-precision vertex positions, and faces given as a count of
// corners per face plus the flat list of each face's vertex ids ("connects"). Any polygon of three or more
// corners is allowed. Edges are not stored: their ids are derived from the faces in a stable order (see
// topology.h), so the same arrays always give the same edge ids.
//
// Mesh is a plain value type. Its arrays are shared between copies until one side writes to them, so a
// copy costs almost nothing and a points-only edit of a copy copies only the points. Adjacency and triangulation are derived on first use and cached; the
// caches are shared between copies (they are immutable once built). Adjacency is rebuilt only when the
// topology changes; after point edits the triangulation is checked and kept when it still holds.
// Not thread-safe: the host runs on one thread.
class Mesh {
 public:
  Mesh() = default;

  // Makes `out` a mesh of these arrays, or leaves it untouched and says why in `error`. Rejected: a face of
  // fewer than three corners, a vertex id out of range, a vertex used twice by one face, connects whose
  // length is not the sum of the counts.
  static bool build(std::vector<Vec3f> points, std::vector<int> counts, std::vector<int> connects, Mesh& out,
                    std::string& error);

  int numVertices() const { return static_cast<int>(points_.size()); }
  int numFaces() const { return static_cast<int>(counts_.size()); }
  int numFaceVertices() const { return static_cast<int>(connects_.size()); }
  int numEdges() const;

  // Ids given to the readers must be in range (the API layer checks them; the kernel's hot paths do not).
  // The setters check theirs and return false, changing nothing, for one out of range.

  // Vertices. The setters change the geometry only; a setPoints of the wrong length is refused.
  const Vec3f& point(int v) const { return points_[static_cast<std::size_t>(v)]; }
  const std::vector<Vec3f>& points() const { return points_.get(); }
  bool setPoint(int v, const Vec3f& p);
  bool setPoints(std::vector<Vec3f> points);
  // The points to overwrite in place, one per vertex: the mesh's own array when no copy shares it (nothing
  // is copied or allocated), else a copy made first. The geometry counts as changed. Valid until the mesh
  // next changes.
  Vec3f* editPoints();
  // Writes every point anew a run at a time: fill(first, count, out) puts the points first..first+count-1
  // in `out`. Runs that come out as they were do not count as moved (see pointRunsMovedSince).
  void rewritePoints(const std::function<void(int first, int count, Vec3f* out)>& fill);

  // Point moves are remembered by runs of kPointRun vertices (vertex v is in run v / kPointRun), each with
  // the points of the run that moved, so that what is derived from the points (the triangulation, an
  // accelerator, drawing arrays) is brought up to date where they moved only. Fills `runs` (ascending)
  // with the runs that have had a point written since this mesh, or the one it was copied from, was at
  // geometry version `since` with topology version `topology`; and `moved`, when given, with one mask per
  // run: bit i set for point run * kPointRun + i. Every point that moved has its bit; a point may have its
  // bit although it did not move since (a superset, never fewer): when it moved in an earlier write than
  // the last to its run, or when a write moved so many runs that it marked them whole.
  // False when that cannot be told (other faces, a state these points never went through or one too long
  // ago): then every point is to be taken as moved.
  static constexpr int kPointRun = 64;
  bool pointRunsMovedSince(std::uint64_t topology, std::uint64_t since, std::vector<int>& runs,
                           std::vector<std::uint64_t>* moved = nullptr) const;
  // True when both meshes hold the same face arrays (copies that neither has re-faced since).
  bool sharesFacesWith(const Mesh& other) const { return connects_.sharesWith(other.connects_); }

  // Faces. Face-vertex (corner) k of face f is connects()[faceOffset(f) + k].
  const std::vector<int>& counts() const { return counts_.get(); }
  const std::vector<int>& connects() const { return connects_.get(); }
  int faceVertexCount(int f) const { return counts_[static_cast<std::size_t>(f)]; }
  int faceOffset(int f) const { return faceOffsets_[static_cast<std::size_t>(f)]; }
  IndexSpan faceVertices(int f) const { return {connects_.data() + faceOffset(f), faceVertexCount(f)}; }

  // Adjacency, derived on first use; the orders are documented in topology.h.
  const Topology& topology() const;
  int edgeVertex(int e, int end) const;
  IndexSpan faceEdges(int f) const;
  IndexSpan edgeFaces(int e) const;
  IndexSpan vertexEdges(int v) const;
  IndexSpan vertexFaces(int v) const;
  IndexSpan vertexNeighbours(int v) const;
  bool isBorderEdge(int e) const;
  bool isBorderVertex(int v) const;
  int findEdge(int a, int b) const;  // the edge joining a and b, or -1

  // Derives this mesh's adjacency from `earlier`'s (which must be built already) when this mesh is `earlier`
  // after a local edit: some faces given other vertices with their corner counts kept, faces appended,
  // vertices appended, everything else as it was. That costs about a copy of the tables where deriving it
  // anew costs a rebuild; the result is the same. Returns false, changing nothing, when the meshes are not
  // so related (or the edit is too large to gain from it).
  bool deriveTopologyFrom(const Mesh& earlier) const;

  // The normal of every face-vertex as the host shades it (faceVertexNormals in normals.h, plain mean),
  // derived on first use and kept until the points, the faces or the attributes change: a tool asks for
  // one corner's normal many times.
  const std::vector<Vec3f>& shadingNormals() const;

  // Triangles of each face, derived on first use (triangulation.h).
  const Triangulation& triangulation() const;
  int numTriangles() const;
  int triangleCount(int f) const;
  void triangleVertices(int f, int t, int out[3]) const;

  // UV sets. An empty set name means the current set. The first set made becomes current; a mesh with no
  // set has an empty current name. Setters refuse bad input (unknown set, a length or id out of range, a
  // face mapped on some corners only) and then leave the mesh as it was.
  int numUvSets() const { return static_cast<int>(uvSets_.size()); }
  const UvSet& uvSet(int i) const { return uvSets_[static_cast<std::size_t>(i)]; }
  int findUvSet(const std::string& name) const;  // -1 when there is none; "" finds the current set
  const std::string& currentUvSet() const { return currentUvSet_; }
  bool createUvSet(const std::string& name, std::string* error = nullptr);
  bool deleteUvSet(const std::string& name, std::string* error = nullptr);
  bool renameUvSet(const std::string& from, const std::string& to, std::string* error = nullptr);
  bool setCurrentUvSet(const std::string& name, std::string* error = nullptr);
  // Replaces the UV arrays of a set ("" with no set yet makes kDefaultUvSet). The face assignments are kept
  // when they stay in range; as many UVs or more keep them untouched (moving UVs never copies the ids).
  bool setUvs(const std::string& set, std::vector<float> u, std::vector<float> v, std::string* error = nullptr);
  // Gives the UVs `ids` new places (u[i], v[i] to ids[i]), every other UV of the set kept as it is: only the
  // values written are checked, so an edit that moves one shell of a large set costs that shell.
  bool moveUvs(const std::string& set, const std::vector<int>& ids, const std::vector<float>& u,
               const std::vector<float>& v, std::string* error = nullptr);
  // Assigns UV ids to every face-vertex at once (-1 for the corners of unmapped faces).
  bool assignUvs(const std::string& set, std::vector<int> faceVertexUvs, std::string* error = nullptr);
  // Both at once, the ids checked against the new UVs: an edit that renumbers a set (fewer UVs or more)
  // checks every id once.
  bool replaceUvs(const std::string& set, std::vector<float> u, std::vector<float> v, std::vector<int> faceVertexUvs,
                  std::string* error = nullptr);
  // Writes a set's arrays that an edit derived from the set itself, its values found finite already: with
  // `ids` null the set's ids stand (as many UVs or more); else they are moved in, checked on the faces
  // `written` (ascending) alone, since every other face keeps the set's own ids, at most renumbered one to
  // one by a map that keeps each id a face uses in range. An edit of one shell of a large set then checks
  // that shell. Builds with assertions check every id, and stop on one the edit should have seen.
  bool writeEditedUvs(int set, std::vector<float> u, std::vector<float> v, std::vector<int>* ids,
                      const std::vector<int>& written, std::string* error = nullptr);
  // Maps one face (uvIds has one id per corner) or unmaps it (uvIds null).
  bool assignFaceUvs(const std::string& set, int f, const int* uvIds, std::string* error = nullptr);
  int faceVertexUv(int set, int faceVertex) const;  // -1 when the face is not mapped
  // Who uses each UV of a set (uv_shells.h), derived on first use and kept while the faces and the set's ids
  // stay as they are: copies that hold the same ones share it, so that the UV commands that follow one
  // another on a mesh find a shell's faces without a pass over every corner. Valid until the mesh changes.
  const UvUses& uvUses(int set) const;
  // Gives the set the uses that an edit of its ids, just written, leaves (equal to deriveUvUses of the mesh
  // as it is now): an edit that knows how it moved the ids keeps them up to date for less than deriving
  // them anew.
  void keepUvUses(int set, UvUses uses);
  // Where the set's UVs hold faces together as a cut sees it (uv_joins.h), derived on first use and kept,
  // like the uses, while the faces and the set's ids stay as they are; writeEditedUvs brings it up to date
  // at the faces it writes. Valid until the mesh changes.
  const UvJoins& uvJoins(int set) const;
  // Whether they are derived already, so that uvJoins costs nothing.
  bool hasUvJoins(int set) const { return keptUvJoins(set) != nullptr; }

  // Per-face-vertex user normals. Setting one locks it: the host then reports it in place of the normal
  // computed from the geometry. Unlocking drops it.
  bool hasUserNormals() const { return !normalLocked_.empty(); }
  bool setFaceVertexNormal(int faceVertex, const Vec3f& n);
  bool setVertexNormal(int v, const Vec3f& n);  // every face-vertex of v
  bool unlockFaceVertexNormal(int faceVertex);
  bool unlockVertexNormal(int v);
  bool isFaceVertexNormalLocked(int faceVertex) const;
  bool isVertexNormalLocked(int v) const;  // true when any face-vertex of v is locked
  const Vec3f& userNormal(int faceVertex) const { return userNormals_[static_cast<std::size_t>(faceVertex)]; }

  // Per-edge smoothing (soft edges are smooth; all edges are smooth until told otherwise) and creases
  // (0 means none).
  bool isEdgeSmooth(int e) const;
  bool setEdgeSmooth(int e, bool smooth);
  float edgeCrease(int e) const;
  bool setEdgeCrease(int e, float value);
  void creasedEdges(std::vector<int>& ids, std::vector<float>& values) const;  // ascending edge id

  // Per-face colours.
  bool hasFaceColor(int f) const;
  const Color4f& faceColor(int f) const;  // meaningful only when hasFaceColor(f)
  bool setFaceColor(int f, const Color4f& c);
  bool clearFaceColor(int f);
  void clearFaceColors();

  // Change counters for caches kept outside the mesh. Every change takes a number never used before by any
  // mesh of the process, so a cache keyed by a version never mistakes one mesh for another; copies keep
  // their source's numbers since they hold the same data. A topology change also changes the geometry
  // and attribute versions.
  std::uint64_t topologyVersion() const { return topologyVersion_; }
  std::uint64_t geometryVersion() const { return geometryVersion_; }
  std::uint64_t attributeVersion() const { return attributeVersion_; }  // UVs, normals, edge flags, colours

 private:
  friend class MeshEditor;
  friend class MeshAttributeSizes;

  void topologyChanged();
  // The points changed: every run of them moved, or, with everyRun false, only those the writer then marks
  // with movedRun (`points`: a bit per point of the run that moved).
  void geometryChanged(bool everyRun = true);
  void movedRun(int run, std::uint64_t points);
  void movedRuns(const std::vector<std::pair<int, std::uint64_t>>& moved);  // (run, points) of one write
  void attributesChanged();
  // Only UV values changed: what is derived from the ids (uvUses) still holds.
  void uvValuesChanged();
  // The set's joins as kept (null when not derived since its ids last changed), and their replacement after
  // an edit of the ids; builds with assertions check it against a derivation.
  std::shared_ptr<const UvJoins> keptUvJoins(int set) const;
  void keepUvJoins(int set, std::shared_ptr<const UvJoins> joins);
  bool idsFitFaces(const std::vector<int>& faceVertexUvs, int numUvs, std::string* error) const;
  // The same, looking at the faces `faces` only.
  bool idsFitFacesAt(const std::vector<int>& faceVertexUvs, int numUvs, const std::vector<int>& faces,
                     std::string* error) const;
  UvSet* uvSetNamed(const std::string& name, std::string* error);

  // Copies share every array until one side writes to it (cow_array.h): the tools move every point of a
  // dense mesh many times a second, and each step must copy neither its faces nor its attributes.
  CowArray<Vec3f> points_;
  CowArray<int> counts_;
  CowArray<int> connects_;
  CowArray<int> faceOffsets_{std::vector<int>{0}};  // numFaces() + 1 entries

  std::uint64_t topologyVersion_ = 0;
  std::uint64_t geometryVersion_ = 0;
  std::uint64_t attributeVersion_ = 0;
  // Per run of points: the geometry version that last wrote one of them (apart, as every look at the
  // moves scans it whole), and which of them moved. The last write's own moves are kept, exact for a
  // cache that saw the run as it was before that write (the usual case: one write, then the next hover or
  // draw); for a cache further behind, the moves since an older state are gathered, started over once they
  // hold the whole run.
  struct RunMoves {
    std::uint64_t before = 0;     // the run's version before its last write
    std::uint64_t lastMoved = 0;  // bit i: point i of the run moved in that write
    std::uint64_t since = 0;
    std::uint64_t moved = 0;      // bit i: point i moved in some write after `since`
  };
  CowArray<std::uint64_t> runVersions_;
  CowArray<RunMoves> runMoves_;
  static void markRun(std::uint64_t& version, RunMoves& run, std::uint64_t now, std::uint64_t points);
  // And the geometry versions these points went through since the faces were made (the latest ones), so
  // that a version can be told to be one of this mesh's own past states.
  CowArray<std::uint64_t> pastVersions_;

  CowArray<UvSet> uvSets_;
  std::string currentUvSet_;
  CowArray<Vec3f> userNormals_;              // per face-vertex; empty while none is set
  CowArray<std::uint8_t> normalLocked_;      // per face-vertex; empty while none is set
  CowArray<std::uint8_t> edgeHard_;          // per edge; empty while every edge is smooth
  CowArray<float> edgeCreases_;              // per edge; empty while no edge is creased
  CowArray<Color4f> faceColors_;             // per face; empty while no face has a colour
  CowArray<std::uint8_t> faceHasColor_;      // per face; empty while no face has a colour

  mutable std::shared_ptr<const Topology> topology_;
  mutable std::shared_ptr<const Triangulation> triangulation_;
  mutable std::shared_ptr<const std::vector<Vec3f>> shadingNormals_;
  // The UV uses and joins of each set, held by every copy of the mesh that has the same faces and ids: a
  // change to either gives the changed mesh a slot of its own, so what one copy derives the others read, and
  // no copy reads what another's edit made stale.
  struct UvUseSlot;
  mutable std::shared_ptr<UvUseSlot> uvUses_;
  // The triangulation of the points before the last point edits: kept, checked and reused by the next
  // triangulation() when the faces it cut still cut the same way (triangulation.h).
  mutable std::shared_ptr<const Triangulation> earlierTriangulation_;
  std::uint64_t earlierTriangulationVersion_ = 0;  // the geometry version it was made for
};

}  // namespace loom::mesh
