#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

namespace loom::mesh {

// The contents of a Wavefront OBJ file as plain arrays, polygons kept as polygons. Every group and object
// of the file goes into one mesh, faces in file order. Unreferenced vertices are kept, so that vertex ids
// are the file's (less one).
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

// Writes with "%.9g", so every float reads back to the same bits. Corners are written as v, v/vt, v//vn or
// v/vt/vn according to what each has. Fails (with the reason) on inconsistent arrays or when the file
// cannot be written; an existing file is replaced only by a complete one.
bool formatObj(const ObjData& data, std::string& text, std::string& error);
bool writeObj(const std::string& path, const ObjData& data, std::string& error);

// Between ObjData and Mesh. The mesh takes the points and faces (Mesh::build's checks apply), the UVs as its
// current set (kDefaultUvSet when new) and the normals as locked per-face-vertex user normals. From a mesh,
// a face with any locked normal is written with a normal on every corner: the free ones get the face's
// normal, and so come back locked.
bool toMesh(const ObjData& data, Mesh& out, std::string& error);
ObjData fromMesh(const Mesh& mesh);

}  // namespace loom::mesh
