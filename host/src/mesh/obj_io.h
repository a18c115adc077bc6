#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh {

// The contents of a Wavefront OBJ file as plain arrays, polygons kept as polygons, faces in file order, with
// the object or group each face belongs to. Unreferenced vertices are kept, so that vertex ids are the
// file's (less one); splitParts() makes one mesh's worth of data per object.
struct ObjData {
  std::vector<Vec3f> points;
  std::vector<int> counts;    // corners per face
  std::vector<int> connects;  // vertex id of each corner

  // One UV set: the file's texture coordinates, and per corner the id of its UV or -1. A face has UVs on
  // all of its corners or on none (a face that names them on some corners only is read as having none).
  std::vector<float> us, vs;
  std::vector<int> uvIds;

  // Normals, the same way: the file's normals and per corner the id of its normal or -1.
  std::vector<Vec3f> normals;
  std::vector<int> normalIds;

  // The objects and groups the file names ("o" and "g" statements), in order of first appearance, and per
  // face the index of the one it follows; both empty when the file names none. A face before the first
  // statement belongs to a part named "". A name used again continues its part.
  std::vector<std::string> partNames;
  std::vector<int> faceParts;

  bool hasUVs() const { return !us.empty(); }
  bool hasNormals() const { return !normals.empty(); }
};

// Reads OBJ text; `name` (a file name) starts every error message. The whole text is checked before any of
// it is used, so a malformed file gives "name:line: what" and leaves `out` untouched, never part of a mesh.
// Refused: unknown statements, numbers that do not parse or do not fit a float, too few coordinates, faces
// of fewer than three corners or naming a vertex twice, indices that are zero or refer past what the file
// has defined so far.
// Ignored: comments, groups, objects, smoothing groups, materials, lines and points.
bool parseObj(const std::string& text, const std::string& name, ObjData& out, std::string& error);
bool readObj(const std::string& path, ObjData& out, std::string& error);

// Writes every number as the shortest text that reads back to the same float. Corners are written as v,
// v/vt, v//vn or v/vt/vn according to what each has; an "o" statement starts each part. Fails (with the
// reason) on inconsistent arrays or when the file cannot be written; an existing file is replaced only by
// a complete one.
bool formatObj(const ObjData& data, std::string& text, std::string& error);
bool writeObj(const std::string& path, const ObjData& data, std::string& error);

// Between ObjData and Mesh. The mesh takes the points and faces (Mesh::build's checks apply), the UVs as its
// current set (kDefaultUvSet when new) and the normals as locked per-face-vertex user normals. From a mesh,
// a face with any locked normal is written with a normal on every corner: the free ones get the face's
// normal, and so come back locked.
bool toMesh(const ObjData& data, Mesh& out, std::string& error);
ObjData fromMesh(const Mesh& mesh);

// The parts of a file as data of their own, each with the vertices, UVs and normals its faces use (in the
// file's order), and their names. A file of one part (or none) comes back whole, unreferenced vertices
// and all.
struct ObjPart {
  std::string name;
  ObjData data;
};
std::vector<ObjPart> splitParts(ObjData data);

// Appends `part` to `whole` as a part of its own named `name`, its ids moved past what `whole` holds.
void appendPart(ObjData& whole, const ObjData& part, const std::string& name);

}  // namespace loom::mesh
