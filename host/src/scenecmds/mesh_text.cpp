#include "scenecmds/mesh_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/number_format.h"
#include "mel/command_host.h"

namespace loom::scenecmds {

namespace {

// Points and UVs are floats: nine significant digits read back to the same float, in far fewer characters
// than the shortest form of the widened double.
void put(std::string& out, float v) {
  char text[32];
  std::snprintf(text, sizeof text, " %.9g", static_cast<double>(v));
  out += text;
}

void put(std::string& out, int v) {
  out += ' ';
  out += std::to_string(v);
}

bool number(const std::vector<std::string>& words, std::size_t& at, double& v, std::string& error) {
  bool isInteger = false;
  if (at >= words.size()) {
    error = "mesh data ends too early";
    return false;
  }
  if (!mel::strictNumber(words[at], v, isInteger)) {
    error = "not a number in mesh data: " + words[at];
    return false;
  }
  ++at;
  return true;
}

// A coordinate: a number that a float holds (a larger one would be stored as infinite).
bool coordinate(const std::vector<std::string>& words, std::size_t& at, float& v, std::string& error) {
  double d = 0;
  if (!number(words, at, d, error)) return false;
  v = static_cast<float>(d);
  if (!std::isfinite(v)) {
    error = "number out of range in mesh data: " + words[at - 1];
    return false;
  }
  return true;
}

// Whether `needed` more words follow at `at`: counts are checked against the data before anything of
// their size is allocated.
bool wordsLeft(const std::vector<std::string>& words, std::size_t at, long long needed, std::string& error) {
  if (needed <= static_cast<long long>(words.size() - std::min(at, words.size()))) return true;
  error = "mesh data ends too early";
  return false;
}

bool count(const std::vector<std::string>& words, std::size_t& at, int& v, std::string& error) {
  double d = 0;
  if (!number(words, at, d, error)) return false;
  if (d < -1 || d > 1e9 || d != static_cast<double>(static_cast<long long>(d))) {
    error = "bad count in mesh data: " + words[at - 1];
    return false;
  }
  v = static_cast<int>(d);
  return true;
}

}  // namespace

std::string meshToWords(const mesh::Mesh& m, bool* finite) {
  std::string out;
  bool allFinite = true;
  auto putCoordinate = [&out, &allFinite](float v) {
    allFinite = allFinite && std::isfinite(v);
    put(out, v);
  };
  put(out, m.numVertices());
  for (const mesh::Vec3f& p : m.points()) {
    putCoordinate(p.x);
    putCoordinate(p.y);
    putCoordinate(p.z);
  }
  put(out, m.numFaces());
  for (int c : m.counts()) put(out, c);
  for (int v : m.connects()) put(out, v);
  const int set = m.findUvSet("");
  if (set < 0) {
    put(out, 0);
    if (finite) *finite = *finite && allFinite;
    return out.substr(1);
  }
  const mesh::UvSet& uvs = m.uvSet(set);
  put(out, uvs.numUvs());
  out += " " + uvs.name;
  for (int i = 0; i < uvs.numUvs(); ++i) {
    putCoordinate(uvs.u[static_cast<std::size_t>(i)]);
    putCoordinate(uvs.v[static_cast<std::size_t>(i)]);
  }
  for (int fv = 0; fv < m.numFaceVertices(); ++fv) put(out, m.faceVertexUv(set, fv));
  if (finite) *finite = *finite && allFinite;
  return out.substr(1);
}

bool meshFromWords(const std::vector<std::string>& words, std::size_t& at, mesh::Mesh& out, std::string& error) {
  std::size_t i = at;
  int nv = 0, nf = 0, nuv = 0;
  if (!count(words, i, nv, error) || nv < 0) return error.empty() ? (error = "bad vertex count", false) : false;
  if (!wordsLeft(words, i, 3LL * nv, error)) return false;
  std::vector<mesh::Vec3f> points(static_cast<std::size_t>(nv));
  for (mesh::Vec3f& p : points)
    if (!coordinate(words, i, p.x, error) || !coordinate(words, i, p.y, error) || !coordinate(words, i, p.z, error))
      return false;
  if (!count(words, i, nf, error) || nf < 0) return error.empty() ? (error = "bad face count", false) : false;
  if (!wordsLeft(words, i, nf, error)) return false;
  std::vector<int> counts(static_cast<std::size_t>(nf));
  long long corners = 0;
  for (int& c : counts) {
    if (!count(words, i, c, error)) return false;
    corners += c;
  }
  if (corners < 0 || corners > 1000000000) {
    error = "bad face sizes in mesh data";
    return false;
  }
  if (!wordsLeft(words, i, corners, error)) return false;
  std::vector<int> connects(static_cast<std::size_t>(corners));
  for (int& v : connects)
    if (!count(words, i, v, error)) return false;
  mesh::Mesh built;
  if (!mesh::Mesh::build(std::move(points), std::move(counts), std::move(connects), built, error)) return false;
  if (!count(words, i, nuv, error) || nuv < 0) return error.empty() ? (error = "bad UV count", false) : false;
  if (nuv > 0) {
    if (i >= words.size()) {
      error = "mesh data ends too early";
      return false;
    }
    const std::string setName = words[i++];
    if (!wordsLeft(words, i, 2LL * nuv + built.numFaceVertices(), error)) return false;
    std::vector<float> u(static_cast<std::size_t>(nuv)), v(static_cast<std::size_t>(nuv));
    for (int k = 0; k < nuv; ++k)
      if (!coordinate(words, i, u[static_cast<std::size_t>(k)], error) ||
          !coordinate(words, i, v[static_cast<std::size_t>(k)], error))
        return false;
    std::vector<int> ids(static_cast<std::size_t>(built.numFaceVertices()));
    for (int& id : ids)
      if (!count(words, i, id, error)) return false;
    if (!built.createUvSet(setName, &error) && built.findUvSet(setName) < 0) return false;
    if (!built.setCurrentUvSet(setName, &error) || !built.setUvs(setName, std::move(u), std::move(v), &error) ||
        !built.assignUvs(setName, std::move(ids), &error))
      return false;
  }
  out = std::move(built);
  at = i;
  return true;
}

}  // namespace loom::scenecmds
