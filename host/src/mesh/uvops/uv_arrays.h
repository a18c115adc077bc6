#pragma once

// Internal to the UV operations: a working copy of one UV set's arrays, edited in double precision and
// written back to the mesh in one go, so that an operation that fails half-way leaves the mesh as it was.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/sorted_ids.h"  // sortedUniqueBelow, for the ids of a shell

namespace loom::mesh::uvops_detail {

using Index = std::size_t;
inline Index at(int i) { return static_cast<Index>(i); }

// Says why in *error (when given) and answers false, so that checks read `return fail(error, "...")`.
bool fail(std::string* error, const std::string& text);

// Leaves the elements a resize adds unset: the working arrays are written in full as soon as they are made.
template <typename T>
struct LeftUnset : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = LeftUnset<U>;
  };
  LeftUnset() = default;
  template <typename U>
  LeftUnset(const LeftUnset<U>&) {}  // NOLINT
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct UvArrays {
  int set = -1;
  std::vector<double, LeftUnset<double>> u, v;
  std::vector<int> corners;  // one UV id per face-vertex, -1 for an unmapped face

  // What the operation did to the ids, so that the write checks what it changed and no more. Unless the
  // operation says otherwise, every id is taken as possibly changed and checked.
  enum class Ids {
    kAsRead,        // not one id written: the set's own ids stand
    kFacesWritten,  // only the faces in `facesWritten` were given ids; any other id was at most renumbered
                    // by removeUnusedUvs
    kAny,
  };
  Ids ids = Ids::kAny;
  std::vector<int> facesWritten;  // ascending, with kFacesWritten

  int numUvs() const { return static_cast<int>(u.size()); }
  int addUv(double au, double av) {
    u.push_back(au);
    v.push_back(av);
    return numUvs() - 1;
  }
};

// The set an operation works on ("" for the current one), or -1 with the reason in *error. With
// `create`, a mesh with no UV set at all gets the default one, as the host does when UVs are first made.
int resolveUvSet(Mesh& mesh, const std::string& name, bool create, std::string* error);
int findUvSetOrFail(const Mesh& mesh, const std::string& name, std::string* error);

UvArrays readUvArrays(const Mesh& mesh, int set);
// Writes the arrays back; returns false only when they are inconsistent (a fault of the caller). A caller
// done with its arrays moves them in, so that their UV ids are handed to the mesh rather than copied.
bool writeUvArrays(Mesh& mesh, const UvArrays& arrays, std::string* error);
bool writeUvArrays(Mesh& mesh, UvArrays&& arrays, std::string* error);
// The same, for an operation that made the values in the set's precision itself (`finite`: whether every
// one is): the arrays' own values are not read.
bool writeUvArrays(Mesh& mesh, UvArrays&& arrays, std::vector<float> u, std::vector<float> v, bool finite,
                   std::string* error);

// Removes the UVs among `candidates` that no face uses any more, compacting the ids above them. With
// `map`, gives the map from old ids to new ones (-1 for removed).
void removeOrphanUvs(UvArrays& arrays, const std::vector<int>& candidates, std::vector<int>* map = nullptr);
// Removes the UVs `unused` (ascending and distinct, each known to be used by no corner) in the same way,
// without a look at the corners to find which are unused. Should a corner use one after all, the arrays
// are marked for a check of every id, which then refuses them.
void removeUnusedUvs(UvArrays& arrays, const std::vector<int>& unused, std::vector<int>* map = nullptr);

// The id each UV of a set of `count` gets once `dropped` (ascending and distinct) are removed and the ids
// above them move down, -1 for a dropped one. Indexed by id + 1, so that an unmapped corner (-1) is looked
// up like any other and stays -1.
std::vector<int, LeftUnset<int>> idsAfterDropping(int count, const std::vector<int>& dropped);
// Writes the ids from[first, last) renumbered through such a table (`newId` pointing at its entry for id 0)
// to `to` (which may be `from`). Answers negative when one of them was dropped.
int renumberIds(const int* from, int* to, int first, int last, const int* newId, int lowestDropped);
// A set's values once `dropped` (as above) are removed, followed by `added` in the set's precision; answers
// whether every value came out finite (a value beyond a float's range is not).
bool valuesAfterDropping(const CowArray<float>& own, const std::vector<int>& dropped,
                         const std::vector<double, LeftUnset<double>>& added, std::size_t firstAdded,
                         std::vector<float>& out);

// Checks that each id is in [0, count); `what` names the element in the message.
bool checkIds(const std::vector<int>& ids, int count, const char* what, std::string* error);
bool allFinite(std::initializer_list<double> values);

// The distinct ids of a list, ascending.
std::vector<int> sortedUnique(std::vector<int> ids);

struct Vec2d {
  double x = 0.0, y = 0.0;
};

// Twice the signed area of a face's UV polygon (positive when its corners turn counter-clockwise).
double faceUvArea2(const Mesh& mesh, const UvArrays& arrays, int f);
// The area of a face in 3D and its Newell normal (not normalised; zero for a degenerate face).
Vec3d faceNormal(const Mesh& mesh, int f);

}  // namespace loom::mesh::uvops_detail
