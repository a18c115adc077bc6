#include "scenecmds/mesh_text.h"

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

std::string meshToWords(const mesh::Mesh& m) {
  std::string out;
  put(out, m.numVertices());
  for (const mesh::Vec3f& p : m.points()) {
    put(out, p.x);
    put(out, p.y);
    put(out, p.z);
  }
  put(out, m.numFaces());
  for (int c : m.counts()) put(out, c);
  for (int v : m.connects()) put(out, v);
  const int set = m.findUvSet("");
  if (set < 0) {
    put(out, 0);
    return out.substr(1);
  }
  const mesh::UvSet& uvs = m.uvSet(set);
  put(out, uvs.numUvs());
  out += " " + uvs.name;
  for (int i = 0; i < uvs.numUvs(); ++i) {
    put(out, uvs.u[static_cast<std::size_t>(i)]);
    put(out, uvs.v[static_cast<std::size_t>(i)]);
  }
  for (int fv = 0; fv < m.numFaceVertices(); ++fv) put(out, m.faceVertexUv(set, fv));
  return out.substr(1);
}

bool meshFromWords(const std::vector<std::string>& words, std::size_t& at, mesh::Mesh& out, std::string& error) {
  std::size_t i = at;
  int nv = 0, nf = 0, nuv = 0;
  if (!count(words, i, nv, error) || nv < 0) return error.empty() ? (error = "bad vertex count", false) : false;
  std::vector<mesh::Vec3f> points(static_cast<std::size_t>(nv));
  for (mesh::Vec3f& p : points) {
    double x, y, z;
    if (!number(words, i, x, error) || !number(words, i, y, error) || !number(words, i, z, error)) return false;
    p = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  if (!count(words, i, nf, error) || nf < 0) return error.empty() ? (error = "bad face count", false) : false;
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
    std::vector<float> u(static_cast<std::size_t>(nuv)), v(static_cast<std::size_t>(nuv));
    for (int k = 0; k < nuv; ++k) {
      double a, b;
      if (!number(words, i, a, error) || !number(words, i, b, error)) return false;
      u[static_cast<std::size_t>(k)] = static_cast<float>(a);
      v[static_cast<std::size_t>(k)] = static_cast<float>(b);
    }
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
