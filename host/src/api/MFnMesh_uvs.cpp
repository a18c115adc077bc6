// MFnMesh: UV sets and UVs.
#include <maya/MFnMesh.h>

#include <cctype>

#include "api/call_faults.h"
#include "api/mesh_target.h"
#include "mesh/uv_shells.h"

using loom::api::MeshTarget;
using loom::api::report;
namespace mesh = loom::mesh;

namespace {

// A null pointer and an empty name both come out as "", which findSet resolves to the current set,
// so every optional set argument below falls back to the current set.
std::string uvSetNameOf(const MString* uvSet) { return uvSet ? std::string(uvSet->asChar()) : std::string(); }

// The index of the set named (the current set for ""), or -1.
int findSet(const mesh::Mesh& m, const MString* uvSet) { return m.findUvSet(uvSetNameOf(uvSet)); }

}  // namespace

// With no mesh behind the target this reports kFailure and returns 0.
int MFnMesh::numUVSets(MStatus* status) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  return m ? report(status, MS::kSuccess, m->numUvSets()) : report(status, MS::kFailure, 0);
}

int MFnMesh::numUVs(MStatus* status) const { return numUVs(MString(), status); }

// Only an explicit name that matches nothing on a mesh that has sets is kInvalidParameter; an
// empty name, or any name on a mesh without sets, yields 0 UVs with success.
int MFnMesh::numUVs(const MString& uvSet, MStatus* status) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, 0);
  const int set = findSet(*m, &uvSet);
  // A mesh with no UV set at all simply has no UVs.
  if (set < 0) return report(status, uvSet.length() && m->numUvSets() ? MS::kInvalidParameter : MS::kSuccess, 0);
  return report(status, MS::kSuccess, m->uvSet(set).numUvs());
}

// The output is cleared only after the mesh check, so on kFailure the caller's array is left as it
// was; names come out in set index order.
MStatus MFnMesh::getUVSetNames(MStringArray& setNames) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  setNames.clear();
  for (int i = 0; i < m->numUvSets(); ++i) setNames.append(MString(m->uvSet(i).name.c_str()));
  return MS::kSuccess;
}

// The instance argument is ignored; there is one current set per mesh.
MString MFnMesh::currentUVSetName(MStatus* status, int) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return report(status, MS::kFailure, MString());
  return report(status, MS::kSuccess, MString(m->currentUvSet().c_str()));
}

// The caller's name is written only when the lookup succeeded.
MStatus MFnMesh::getCurrentUVSetName(MString& name, int instance) const {
  MStatus s;
  MString current = currentUVSetName(&s, instance);
  if (s) name = current;
  return s;
}

// The modifier and instance are ignored; the change goes straight through target_->edit, with the
// mesh filling in the failure reason.
MStatus MFnMesh::setCurrentUVSetName(const MString& name, MDGModifier*, int) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) { return m.setCurrentUvSet(name.asChar(), &why); });
}

// uvSetName is in and out: on success it holds the name actually created, which differs from the
// request when the request was already taken.
MStatus MFnMesh::createUVSet(MString& uvSetName, MDGModifier*, int) {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  if (uvSetName.length() == 0) return MS::kInvalidParameter;
  // A taken name gets the next free number, as node names do.
  std::string name = uvSetName.asChar();
  if (m->findUvSet(name) >= 0) {
    // digits ends as the index where the trailing run of digits starts, or name.size() when there
    // is none.
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
    const std::string stem = name.substr(0, digits);
    // For "map1", the stem is "map" and the numbering starts at 2; for "uv", the stem is "uv" and
    // it starts at 1. A digit run of 9 or more is not parsed: "s123456789" restarts at "s1".
    long number = digits < name.size() && name.size() - digits < 9 ? std::stol(name.substr(digits)) + 1 : 1;
    // Counts upward until stem plus number is free, for example "map2", then "map3" if "map2" is
    // taken too.
    for (; m->findUvSet(stem + std::to_string(number)) >= 0; ++number) {
    }
    name = stem + std::to_string(number);
  }
  // The free name was found on the snapshot m; the edit itself can still fail, and then uvSetName
  // is left untouched.
  MStatus s = target_->edit([&](mesh::Mesh& edited, std::string& why) { return edited.createUvSet(name, &why); });
  if (s) uvSetName = MString(name.c_str());
  return s;
}

// Returns the name really created, possibly renumbered, or an empty string when createUVSet
// failed.
MString MFnMesh::createUVSetWithName(const MString& uvSetName, MDGModifier* modifier, MStatus* status) {
  MString name = uvSetName;
  MStatus s = createUVSet(name, modifier);
  return report(status, s, s ? name : MString());
}

MStatus MFnMesh::deleteUVSet(const MString& name, MDGModifier*, int) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) { return m.deleteUvSet(name.asChar(), &why); });
}

MStatus MFnMesh::getUVs(MFloatArray& uArray, MFloatArray& vArray, const MString* uvSet) const {
  // When callFails reports this call name, the call fails before the mesh is read.
  if (loom::api::callFails("MFnMesh::getUVs")) return MS::kFailure;
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const int set = findSet(*m, uvSet);
  // A missing set gives empty arrays and success when no name was asked for or the mesh has no
  // sets. A named set that is absent gives kInvalidParameter and leaves both arrays unchanged.
  if (set < 0) {
    if (uvSetNameOf(uvSet).empty() || m->numUvSets() == 0) {
      uArray.clear();
      vArray.clear();
      return MS::kSuccess;
    }
    return MS::kInvalidParameter;
  }
  // Both outputs are replaced by the set's full u and v lists, indexed by UV id.
  uArray.loomItems() = m->uvSet(set).u;
  vArray.loomItems() = m->uvSet(set).v;
  return MS::kSuccess;
}

MStatus MFnMesh::setUVs(const MFloatArray& uArray, const MFloatArray& vArray, const MString* uvSet) {
  // Mismatched lengths are rejected before any edit starts; the set name is passed on as given, ""
  // meaning the current set.
  if (uArray.length() != vArray.length()) return MS::kInvalidParameter;
  return target_->edit([&](mesh::Mesh& m, std::string& why) {
    return m.setUvs(uvSetNameOf(uvSet), uArray.loomItems(), vArray.loomItems(), &why);
  });
}

MStatus MFnMesh::getUV(int uvId, float& u, float& v, const MString* uvSet) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const int set = findSet(*m, uvSet);
  // A missing set and an out-of-range id both give kInvalidParameter, and u and v are then not
  // written.
  if (set < 0 || uvId < 0 || uvId >= m->uvSet(set).numUvs()) return MS::kInvalidParameter;
  u = m->uvSet(set).u[static_cast<std::size_t>(uvId)];
  v = m->uvSet(set).v[static_cast<std::size_t>(uvId)];
  return MS::kSuccess;
}

// The set's whole u and v lists are copied, the one entry is changed, and the lists are written
// back under the set's real name, so a request for the current set lands on the right set.
// Returning false from the lambda fails the edit with no reason filled in.
MStatus MFnMesh::setUV(int uvId, float u, float v, const MString* uvSet) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) {
    const int set = findSet(m, uvSet);
    if (set < 0 || uvId < 0 || uvId >= m.uvSet(set).numUvs()) return false;
    std::vector<float> us = m.uvSet(set).u;
    std::vector<float> vs = m.uvSet(set).v;
    us[static_cast<std::size_t>(uvId)] = u;
    vs[static_cast<std::size_t>(uvId)] = v;
    return m.setUvs(m.uvSet(set).name, std::move(us), std::move(vs), &why);
  });
}

MStatus MFnMesh::clearUVs(const MString* uvSet) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) {
    const int set = findSet(m, uvSet);
    // An absent set fails the edit without touching the mesh.
    if (set < 0) return false;
    const std::string name = m.uvSet(set).name;
    // Every face corner is unmapped to -1 before the lists are emptied, so no step leaves a corner
    // pointing at a UV that is gone. If the unmapping fails, && skips the emptying.
    return m.assignUvs(name, std::vector<int>(static_cast<std::size_t>(m.numFaceVertices()), -1), &why) &&
           m.setUvs(name, {}, {}, &why);
  });
}

// uvCounts has one entry per face: 0 leaves the face unmapped, and any other value must equal the
// face's corner count. uvIds is consumed in face order. For two triangles, counts [3,0] with ids
// [0,1,2] map face 0 and leave face 1 unmapped, while counts [3,3] with five ids fail.
MStatus MFnMesh::assignUVs(const MIntArray& uvCounts, const MIntArray& uvIds, const MString* uvSet) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) {
    if (uvCounts.length() != static_cast<unsigned>(m.numFaces())) return false;
    // One slot per face corner, addressed as faceOffset(f) + k; a face with count 0 keeps -1 in
    // its slots.
    std::vector<int> perCorner(static_cast<std::size_t>(m.numFaceVertices()), -1);
    unsigned next = 0;
    for (int f = 0; f < m.numFaces(); ++f) {
      const int count = uvCounts[static_cast<unsigned>(f)];
      if (count == 0) continue;
      if (count != m.faceVertexCount(f) || next + static_cast<unsigned>(count) > uvIds.length()) return false;
      for (int k = 0; k < count; ++k) perCorner[static_cast<std::size_t>(m.faceOffset(f) + k)] = uvIds[next++];
    }
    // Ids left over after the last face make the whole call fail, just as too few ids do.
    if (next != uvIds.length()) return false;
    // Assigning to a mesh with no set yet makes the default one.
    if (m.numUvSets() == 0 && uvSetNameOf(uvSet).empty() && !m.createUvSet(mesh::kDefaultUvSet, &why)) return false;
    return m.assignUvs(uvSetNameOf(uvSet), std::move(perCorner), &why);
  });
}

// Unmapped corners of the polygon take the new id too, so the face ends fully mapped. An unmapped
// triangle given uvId 7 at vertex 1 becomes [7,7,7]; a triangle mapped [2,3,4] becomes [2,7,4].
MStatus MFnMesh::assignUV(int polygonId, int vertexIndex, int uvId, const MString* uvSet) {
  return target_->edit([&](mesh::Mesh& m, std::string& why) {
    const int set = findSet(m, uvSet);
    if (set < 0 || polygonId < 0 || polygonId >= m.numFaces()) return false;
    const int count = m.faceVertexCount(polygonId);
    if (vertexIndex < 0 || vertexIndex >= count) return false;
    std::vector<int> ids(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
      const int current = m.faceVertexUv(set, m.faceOffset(polygonId) + k);
      ids[static_cast<std::size_t>(k)] = current < 0 ? uvId : current;
    }
    ids[static_cast<std::size_t>(vertexIndex)] = uvId;
    return m.assignFaceUvs(m.uvSet(set).name, polygonId, ids.data(), &why);
  });
}

// uvCounts gets one entry per face, 0 for an unmapped face, and uvIds gets the mapped faces' ids
// concatenated. An unnamed request on a mesh with no set yields all-zero counts with success.
MStatus MFnMesh::getAssignedUVs(MIntArray& uvCounts, MIntArray& uvIds, const MString* uvSet) const {
  if (loom::api::callFails("MFnMesh::getAssignedUVs")) return MS::kFailure;
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const int set = findSet(*m, uvSet);
  if (set < 0 && !uvSetNameOf(uvSet).empty()) return MS::kInvalidParameter;
  auto& counts = uvCounts.loomItems();
  auto& ids = uvIds.loomItems();
  counts.assign(static_cast<std::size_t>(m->numFaces()), 0);
  ids.clear();
  if (set < 0) return MS::kSuccess;
  for (int f = 0; f < m->numFaces(); ++f) {
    // A face counts as mapped by its first corner alone; its other corners are then read as they
    // stand.
    if (m->faceVertexUv(set, m->faceOffset(f)) < 0) continue;
    counts[static_cast<std::size_t>(f)] = m->faceVertexCount(f);
    for (int k = 0; k < m->faceVertexCount(f); ++k) ids.push_back(m->faceVertexUv(set, m->faceOffset(f) + k));
  }
  return MS::kSuccess;
}

MStatus MFnMesh::getPolygonUVid(int polygonId, int vertexIndex, int& uvId, const MString* uvSet) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const int set = findSet(*m, uvSet);
  if (set < 0 || polygonId < 0 || polygonId >= m->numFaces() || vertexIndex < 0 ||
      vertexIndex >= m->faceVertexCount(polygonId))
    return MS::kInvalidParameter;
  const int id = m->faceVertexUv(set, m->faceOffset(polygonId) + vertexIndex);
  // uvId keeps its old value on every failure path.
  if (id < 0) return MS::kFailure;  // the polygon is not mapped
  uvId = id;
  return MS::kSuccess;
}

MStatus MFnMesh::getPolygonUV(int polygonId, int vertexIndex, float& u, float& v, const MString* uvSet) const {
  int id = -1;
  MStatus s = getPolygonUVid(polygonId, vertexIndex, id, uvSet);
  // getUV resolves the same set argument, so the id is looked up in the set it came from.
  return s ? getUV(id, u, v, uvSet) : s;
}

// uvShellIds gets one shell number per UV id of the set, and nbUvShells gets the number of shells
// mesh::uvShells found.
MStatus MFnMesh::getUvShellsIds(MIntArray& uvShellIds, unsigned int& nbUvShells, const MString* uvSet) const {
  std::shared_ptr<const mesh::Mesh> m = target_->mesh();
  if (!m) return MS::kFailure;
  const int set = findSet(*m, uvSet);
  if (set < 0) return MS::kInvalidParameter;
  const mesh::UvShells shells = mesh::uvShells(*m, set);
  uvShellIds.loomItems() = shells.shellOfUv;
  nbUvShells = static_cast<unsigned>(shells.count);
  return MS::kSuccess;
}
