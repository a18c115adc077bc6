/*
 * Reads and writes Wavefront OBJ text as ObjData. parseObj first runs Checker over every line,
 * refusing anything tinyobjloader would skip or read differently and collecting each face's corner
 * count and part. It then parses with tinyobjloader without triangulating, refuses non-finite
 * values, and flattens the shapes into connects with per-corner UV and normal ids. formatObj
 * validates ObjData and writes v, vt and vn lines, then faces, with an "o" line wherever the part
 * changes; writeObj saves that text through a side file. toMesh and fromMesh convert to and from
 * Mesh, and splitParts and appendPart separate data by part and join it again.
 */
#include "mesh/obj_io.h"

#define TINYOBJLOADER_IMPLEMENTATION
#include <tiny_obj_loader.h>

#include "core/progress.h"
#include "mesh/normals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace loom::mesh {
namespace {

// ---- the check before parsing ----
//
// tinyobjloader reads what it can and skips the rest, so the text is checked line by line first, strictly
// enough that whatever passes means the same thing to tinyobjloader as to us. The check also gives each
// face's corner count (tinyobjloader stores it in a byte).

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// A cursor over one line's characters, without its newline; at moves forward as tokens are taken.
struct Line {
  const char* at;
  const char* end;

  void skipBlanks() {
    while (at < end && isBlank(*at)) ++at;
  }
  bool done() {
    skipBlanks();
    return at == end;
  }
  // Returns an empty string when only blanks remain.
  std::string token() {
    skipBlanks();
    const char* start = at;
    while (at < end && !isBlank(*at)) ++at;
    return std::string(start, at);
  }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number as C writes them: sign, digits with an optional point, optional exponent.
bool isNumber(const std::string& s) {
  // Accepts "5", "-.5", "5." and "1e-3"; refuses ".", "1e", "inf", "nan" and hexadecimal, since at
  // least one mantissa digit is required and the whole token must be consumed.
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < n && isDigit(s[i])) ++i, ++digits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exponentDigits = 0;
    while (i < n && isDigit(s[i])) ++i, ++exponentDigits;
    if (exponentDigits == 0) return false;
  }
  return i == n;
}

// Statements that carry nothing a polygon mesh keeps; accepted and skipped.
bool isIgnoredStatement(const std::string& keyword) {
  // Line ("l") and point ("p") elements are skipped as well, so their indices are not
  // range-checked.
  static const char* const ignored[] = {"o",    "g",     "s",     "usemtl", "mtllib", "l",         "p",
                                        "vp",   "cstype", "deg",  "bmat",   "step",   "curv",      "curv2",
                                        "surf", "parm",  "trim",  "hole",   "scrv",   "sp",        "end",
                                        "con",  "mg",    "bevel", "c_interp", "d_interp", "lod", "shadow_obj",
                                        "trace_obj", "ctech", "stech", "maplib", "usemap"};
  return std::any_of(std::begin(ignored), std::end(ignored), [&](const char* k) { return keyword == k; });
}

// Keeps running counts of v, vt and vn statements so each face index can be resolved and
// range-checked at its own line, where a negative index counts back from the statements seen so
// far. Each accepted face records its corner count and current part.
class Checker {
 public:
  explicit Checker(const std::string& name) : name_(name) {}

  // Lines split on '\n' only; '\r' is a blank, so CRLF files pass. Progress is reported every
  // 65536 lines. The first failing line stops the check, and its error is prefixed with name and
  // line number.
  bool check(const std::string& text, std::string& error) {
    const char* p = text.data();
    const char* end = p + text.size();
    int lineNumber = 0;
    while (p < end) {
      const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (eol == nullptr) eol = end;
      ++lineNumber;
      Line line{p, eol};
      p = eol < end ? eol + 1 : end;
      if ((lineNumber & 0xFFFF) == 0)
        reportProgress(static_cast<std::uint64_t>(p - text.data()) / 64, text.size() / 64);
      if (!checkLine(line, error)) {
        error = name_ + ":" + std::to_string(lineNumber) + ": " + error;
        return false;
      }
    }
    return true;
  }

  const std::vector<int>& faceCounts() const { return counts_; }
  long long numCorners() const { return corners_; }

  // The parts named by "o" and "g" statements and the part of each face (see ObjData); empty when none
  // is named.
  void takeParts(std::vector<std::string>& names, std::vector<int>& faceParts) {
    names.clear();
    faceParts.clear();
    if (partNames_.empty()) return;
    // Faces before any "o" or "g" have part -1. When there are any, an unnamed part "" becomes
    // index 0 and every id moves up by one: parts [-1, 0, 0] with names ["a"] become [0, 1, 1]
    // with ["", "a"]. faceParts_ is moved out, so this is called once.
    const bool unnamedFirst = std::find(faceParts_.begin(), faceParts_.end(), -1) != faceParts_.end();
    if (unnamedFirst) names.push_back("");
    names.insert(names.end(), partNames_.begin(), partNames_.end());
    faceParts = std::move(faceParts_);
    if (unnamedFirst)
      for (int& p : faceParts) ++p;
  }

 private:
  bool checkLine(Line& line, std::string& error) {
    // A '#' after leading blanks makes the line a comment. The keyword must be a whole token, so
    // "v1.0" is an unknown statement.
    if (line.done() || *line.at == '#') return true;
    const std::string keyword = line.token();
    if (keyword == "v") return numbers(line, 3, 7, "a vertex needs x, y and z", vertices_, error);
    if (keyword == "vt") return numbers(line, 2, 3, "a texture coordinate needs u and v", uvs_, error);
    if (keyword == "vn") return numbers(line, 3, 3, "a normal needs x, y and z", normals_, error);
    if (keyword == "f") return face(line, error);
    if (keyword == "o" || keyword == "g") {
      part(line);
      return true;
    }
    if (isIgnoredStatement(keyword)) return true;
    error = "unknown statement '" + keyword + "'";
    return false;
  }

  // "o name" and "g name": the faces that follow belong to that part (the rest of the line is its name).
  void part(Line& line) {
    // The name is the rest of the line, trimmed at both ends. "o" and "g" share one set of names,
    // so repeating a name returns to its earlier id instead of adding a part.
    line.skipBlanks();
    const char* end = line.end;
    while (end > line.at && isBlank(end[-1])) --end;
    const std::string name(line.at, end);
    auto [at, added] = partIds_.emplace(name, static_cast<int>(partNames_.size()));
    if (added) partNames_.push_back(name);
    currentPart_ = at->second;
  }

  bool numbers(Line& line, int least, int most, const char* tooFew, int& defined, std::string& error) {
    // Every token must pass isNumber. Only the count is kept; defined grows by one per accepted
    // statement and bounds later indices.
    int n = 0;
    while (!line.done()) {
      const std::string value = line.token();
      if (!isNumber(value)) {
        error = "'" + value + "' is not a number";
        return false;
      }
      ++n;
    }
    if (n < least) {
      error = tooFew;
      return false;
    }
    if (n > most) {
      error = "too many values (" + std::to_string(n) + ")";
      return false;
    }
    ++defined;
    return true;
  }

  // One index of a corner: a non-zero integer, negative counting back from the last defined.
  static bool index(const char*& at, const char* end, int defined, const char* what, int& resolved,
                    std::string& error) {
    // Accumulation stops once value exceeds defined, so long digit strings cannot overflow;
    // whatever value remains is still out of range. With defined = 3, "-1" resolves to 2, while
    // "4" and "-4" are refused.
    const char* start = at;
    bool negative = false;
    if (at < end && (*at == '-' || *at == '+')) negative = *at++ == '-';
    long long value = 0;
    const char* digits = at;
    while (at < end && isDigit(*at) && value <= defined) value = value * 10 + (*at++ - '0');
    while (at < end && isDigit(*at)) ++at;  // too large anyway; the range check below says so
    if (at == digits) {
      error = std::string("missing ") + what + " index";
      return false;
    }
    const std::string text(start, at);
    if (value == 0) {
      error = std::string(what) + " index 0 (indices start at 1)";
      return false;
    }
    const long long id = negative ? defined - value : value - 1;
    if (id < 0 || id >= defined) {
      error = std::string(what) + " index " + text + " out of range (" + std::to_string(defined) + " defined)";
      return false;
    }
    resolved = static_cast<int>(id);
    return true;
  }

  bool face(Line& line, std::string& error) {
    // Corners take the forms v, v/vt, v/vt/vn and v//vn. Texture and normal indices are resolved
    // only to range-check them; tinyobjloader supplies them later.
    corner_.clear();
    while (!line.done()) {
      const char* start = line.at;
      const char* end = start;
      while (end < line.end && !isBlank(*end)) ++end;
      line.at = end;
      const char* at = start;
      int v = 0, unused = 0;
      if (!index(at, end, vertices_, "vertex", v, error)) return false;
      if (at < end && *at == '/') {
        ++at;
        if (at < end && *at != '/' && !index(at, end, uvs_, "texture coordinate", unused, error)) return false;
        if (at < end && *at == '/') {
          ++at;
          if (!index(at, end, normals_, "normal", unused, error)) return false;
        } else if (at[-1] == '/' && at == end) {
          error = "missing texture coordinate index";
          return false;
        }
      }
      if (at != end) {
        error = "malformed corner '" + std::string(start, end) + "'";
        return false;
      }
      corner_.push_back(v);
    }
    if (corner_.size() < 3) {
      error = "a face needs at least 3 corners, this one has " + std::to_string(corner_.size());
      return false;
    }
    // Sorting corner_ is harmless, since only its size is kept. Duplicates become neighbours, and
    // the error reports the 1-based vertex.
    std::sort(corner_.begin(), corner_.end());
    const auto repeated = std::adjacent_find(corner_.begin(), corner_.end());
    if (repeated != corner_.end()) {
      error = "the face uses vertex " + std::to_string(*repeated + 1) + " twice";
      return false;
    }
    counts_.push_back(static_cast<int>(corner_.size()));
    faceParts_.push_back(currentPart_);
    corners_ += static_cast<long long>(corner_.size());
    return true;
  }

  std::string name_;
  // Statements of each kind seen so far; currentPart_ is -1 until the first "o" or "g".
  int vertices_ = 0, uvs_ = 0, normals_ = 0;
  std::vector<int> counts_;
  std::vector<int> corner_;
  long long corners_ = 0;
  std::vector<std::string> partNames_;
  std::map<std::string, int> partIds_;
  std::vector<int> faceParts_;
  int currentPart_ = -1;
};

// The line of the index-th statement with this keyword (1-based), for errors found after parsing.
int lineOfStatement(const std::string& text, const std::string& keyword, std::size_t index) {
  // index counts from 0, matching the statement number from findNonFinite. Leading blanks are
  // skipped by token(). If no such statement is found, the last line number is returned.
  const char* p = text.data();
  const char* end = p + text.size();
  int lineNumber = 0;
  std::size_t seen = 0;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (eol == nullptr) eol = end;
    ++lineNumber;
    Line line{p, eol};
    p = eol < end ? eol + 1 : end;
    if (line.token() == keyword && seen++ == index) return lineNumber;
  }
  return lineNumber;
}

// A value too large for a float ("1e99") passes the syntax check and reads as infinite; refused here.
bool findNonFinite(const std::vector<tinyobj::real_t>& values, std::size_t perStatement, std::size_t& statement) {
  // The flat index divided by the values per statement gives the statement's place among
  // statements of that keyword.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!std::isfinite(values[i])) {
      statement = i / perStatement;
      return true;
    }
  }
  return false;
}

std::string fileName(const std::string& path) {
  // Only '/' is treated as a separator. The result prefixes parse errors in readObj.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ---- writing ----

// The shortest decimal text that reads back to the same float ("0.1", not "0.100000001").
void appendNumber(std::string& out, float value) {
  // std::to_chars with no format gives the shortest text that reads back to the same float. The
  // leading space separates it from the keyword or the previous number.
  char buffer[32];
  buffer[0] = ' ';
  const std::to_chars_result end = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
  out.append(buffer, end.ptr);
}

void appendTriple(std::string& out, const char* keyword, const Vec3f& p) {
  out += keyword;
  appendNumber(out, p.x);
  appendNumber(out, p.y);
  appendNumber(out, p.z);
  out += '\n';
}

void appendUv(std::string& out, float u, float v) {
  out += "vt";
  appendNumber(out, u);
  appendNumber(out, v);
  out += '\n';
}

std::vector<Vec3f> triples(const std::vector<tinyobj::real_t>& values) {
  // A trailing incomplete triple is dropped.
  std::vector<Vec3f> out(values.size() / 3);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return out;
}

// Whether every corner of face [begin, begin + count) has an id (ids empty: none has).
bool faceHasAll(const std::vector<int>& ids, int begin, int count) {
  // Callers rely on false for empty ids, so a face is written without ids when the vector is
  // absent.
  if (ids.empty()) return false;
  for (int k = 0; k < count; ++k)
    if (ids[static_cast<std::size_t>(begin + k)] < 0) return false;
  return true;
}

bool checkIds(const std::vector<int>& ids, std::size_t corners, std::size_t defined, const char* what,
              std::string& error) {
  // Only the upper bound is checked here. Negative UV and normal ids mean none, and negative
  // vertex ids are refused separately in formatObj.
  if (ids.empty()) return true;
  if (ids.size() != corners) {
    error = std::string("there are ") + std::to_string(ids.size()) + " " + what + " ids for " +
            std::to_string(corners) + " corners";
    return false;
  }
  for (const int id : ids) {
    if (id >= static_cast<long long>(defined)) {
      error = std::string(what) + " id " + std::to_string(id) + " out of range";
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseObj(const std::string& text, const std::string& name, ObjData& out, std::string& error) {
  Checker checker(name);
  // The strict check runs first, so anything that reaches tinyobjloader has already been validated
  // line by line.
  if (!checker.check(text, error)) return false;

  tinyobj::ObjReaderConfig config;
  // Without triangulation each polygon stays as written, so the corners read match the counts from
  // the checker.
  config.triangulate = false;
  config.vertex_color = false;
  tinyobj::ObjReader reader;
  if (!reader.ParseFromString(text, std::string(), config)) {
    error = name + ": " + (reader.Error().empty() ? std::string("cannot parse") : reader.Error());
    return false;
  }
  const tinyobj::attrib_t& attrib = reader.GetAttrib();
  // Values per statement in tinyobjloader's flat arrays, with the keyword used to find the line
  // for an error.
  const struct {
    const std::vector<tinyobj::real_t>& values;
    std::size_t perStatement;
    const char* keyword;
  } arrays[] = {{attrib.vertices, 3, "v"}, {attrib.texcoords, 2, "vt"}, {attrib.normals, 3, "vn"}};
  for (const auto& a : arrays) {
    std::size_t statement = 0;
    if (findNonFinite(a.values, a.perStatement, statement)) {
      error = name + ":" + std::to_string(lineOfStatement(text, a.keyword, statement)) +
              ": a value is too large for a float";
      return false;
    }
  }

  ObjData data;
  data.counts = checker.faceCounts();
  checker.takeParts(data.partNames, data.faceParts);
  const std::size_t corners = static_cast<std::size_t>(checker.numCorners());
  std::size_t gathered = 0;
  for (const tinyobj::shape_t& shape : reader.GetShapes()) gathered += shape.mesh.indices.size();
  // A cross-check that tinyobjloader read exactly the corners the check counted; a mismatch
  // refuses the file rather than misaligning counts and corners.
  if (gathered != corners) {
    error = name + ": read " + std::to_string(gathered) + " face corners where the file has " +
            std::to_string(corners);
    return false;
  }

  data.points = triples(attrib.vertices);
  const std::size_t numUvs = attrib.texcoords.size() / 2;
  data.us.resize(numUvs);
  data.vs.resize(numUvs);
  for (std::size_t i = 0; i < numUvs; ++i) {
    data.us[i] = attrib.texcoords[2 * i];
    data.vs[i] = attrib.texcoords[2 * i + 1];
  }
  data.normals = triples(attrib.normals);

  data.connects.reserve(corners);
  std::vector<int> uvIds, normalIds;
  // Per-corner UV (normal) ids are kept only when the file defines any. tinyobjloader gives -1 for
  // a corner that named none.
  uvIds.reserve(numUvs > 0 ? corners : 0);
  normalIds.reserve(data.normals.empty() ? 0 : corners);
  for (const tinyobj::shape_t& shape : reader.GetShapes()) {
    for (const tinyobj::index_t& index : shape.mesh.indices) {
      data.connects.push_back(index.vertex_index);
      if (numUvs > 0) uvIds.push_back(index.texcoord_index);
      if (!data.normals.empty()) normalIds.push_back(index.normal_index);
    }
  }
  // A face has UVs (normals) on all of its corners or on none.
  std::size_t begin = 0;
  for (const int count : data.counts) {
    // For example, a face "1/1 2/2 3" has its two UV ids set to -1 as well.
    const bool allUvs = faceHasAll(uvIds, static_cast<int>(begin), count);
    const bool allNormals = faceHasAll(normalIds, static_cast<int>(begin), count);
    for (std::size_t k = begin; k < begin + static_cast<std::size_t>(count); ++k) {
      if (!uvIds.empty() && !allUvs) uvIds[k] = -1;
      if (!normalIds.empty() && !allNormals) normalIds[k] = -1;
    }
    begin += static_cast<std::size_t>(count);
  }
  data.uvIds = std::move(uvIds);
  data.normalIds = std::move(normalIds);
  // out is replaced only once everything has succeeded.
  out = std::move(data);
  return true;
}

bool readObj(const std::string& path, ObjData& out, std::string& error) {
  std::error_code ignored;
  // A directory is refused by name before any attempt to open it.
  if (std::filesystem::is_directory(path, ignored)) {
    error = path + ": is a directory";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file";
    return false;
  }
  std::ostringstream text;
  // Reads the whole file into memory. Errors up to here carry the full path; parse errors carry
  // only the file name.
  text << in.rdbuf();
  if (in.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  return parseObj(text.str(), fileName(path), out, error);
}

bool formatObj(const ObjData& data, std::string& text, std::string& error) {
  // Every check runs before any text is built, and text is assigned only at the end, so a refusal
  // leaves it unchanged.
  long long corners = 0;
  for (const int count : data.counts) {
    if (count < 3) {
      error = "a face of " + std::to_string(count) + " corners";
      return false;
    }
    corners += count;
  }
  if (corners != static_cast<long long>(data.connects.size())) {
    error = "the face counts add up to " + std::to_string(corners) + " corners, the connects have " +
            std::to_string(data.connects.size());
    return false;
  }
  if (data.us.size() != data.vs.size()) {
    error = "there are " + std::to_string(data.us.size()) + " u values and " + std::to_string(data.vs.size()) +
            " v values";
    return false;
  }
  const std::size_t n = data.connects.size();
  // connects must match the corner total, and each UV or normal id vector must either be empty or
  // have one id per corner.
  if (!checkIds(data.connects, n, data.points.size(), "vertex", error) ||
      !checkIds(data.uvIds, n, data.us.size(), "UV", error) ||
      !checkIds(data.normalIds, n, data.normals.size(), "normal", error))
    return false;
  for (const int v : data.connects) {
    if (v < 0) {
      error = "vertex id " + std::to_string(v) + " out of range";
      return false;
    }
  }
  // A file with "inf" or "nan" in it could not be read back.
  auto finite = [](const Vec3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  if (!std::all_of(data.points.begin(), data.points.end(), finite) ||
      !std::all_of(data.normals.begin(), data.normals.end(), finite) ||
      !std::all_of(data.us.begin(), data.us.end(), [](float u) { return std::isfinite(u); }) ||
      !std::all_of(data.vs.begin(), data.vs.end(), [](float v) { return std::isfinite(v); })) {
    error = "a vertex, UV or normal is not a finite number";
    return false;
  }
  const bool parts = !data.partNames.empty();
  // A non-empty faceParts with no part names is refused by the loop below, since every part id is
  // then out of range.
  if (parts && data.faceParts.size() != data.counts.size()) {
    error = "there are " + std::to_string(data.faceParts.size()) + " face parts for " +
            std::to_string(data.counts.size()) + " faces";
    return false;
  }
  for (const int p : data.faceParts) {
    if (p < 0 || p >= static_cast<int>(data.partNames.size())) {
      error = "part " + std::to_string(p) + " out of range";
      return false;
    }
  }

  std::string out;
  // An estimate to reduce reallocation; it does not affect the output.
  out.reserve(data.points.size() * 40 + data.us.size() * 26 + data.normals.size() * 40 + n * 24);
  for (const Vec3f& p : data.points) appendTriple(out, "v", p);
  for (std::size_t i = 0; i < data.us.size(); ++i) appendUv(out, data.us[i], data.vs[i]);
  for (const Vec3f& q : data.normals) appendTriple(out, "vn", q);

  int begin = 0;
  char corner[48];
  int part = -1;
  // Progress is reported at face 0 and every 65536 faces after it.
  for (std::size_t f = 0; f < data.counts.size(); ++f) {
    const int count = data.counts[f];
    if ((f & 0xFFFF) == 0) reportProgress(f, data.counts.size());
    // An "o" line is written whenever the part differs from the previous face's. A part whose
    // faces are not contiguous is named again, and parsing maps the repeated name back to the same
    // part. An empty name is written as "default", so it reads back as a part named "default".
    if (parts && data.faceParts[f] != part) {
      part = data.faceParts[f];
      out += "o " + (data.partNames[static_cast<std::size_t>(part)].empty() ? std::string("default")
                                                                            : data.partNames[static_cast<std::size_t>(part)]);
      out += '\n';
    }
    // A face missing any id gets none written, matching the all-or-none rule on reading. Ids are
    // written 1-based.
    const bool uvs = faceHasAll(data.uvIds, begin, count);
    const bool normals = faceHasAll(data.normalIds, begin, count);
    out += 'f';
    for (int k = begin; k < begin + count; ++k) {
      const std::size_t i = static_cast<std::size_t>(k);
      const int v = data.connects[i] + 1;
      int len = 0;
      if (uvs && normals)
        len = std::snprintf(corner, sizeof corner, " %d/%d/%d", v, data.uvIds[i] + 1, data.normalIds[i] + 1);
      else if (uvs)
        len = std::snprintf(corner, sizeof corner, " %d/%d", v, data.uvIds[i] + 1);
      else if (normals)
        len = std::snprintf(corner, sizeof corner, " %d//%d", v, data.normalIds[i] + 1);
      else
        len = std::snprintf(corner, sizeof corner, " %d", v);
      out.append(corner, static_cast<std::size_t>(len));
    }
    out += '\n';
    begin += count;
  }
  text = std::move(out);
  return true;
}

bool writeObj(const std::string& path, const ObjData& data, std::string& error) {
  std::string text;
  // The text is formatted completely before any file is touched.
  if (!formatObj(data, text, error)) {
    error = path + ": " + error;
    return false;
  }
  // Written beside the target and renamed over it, so that a failed write never leaves half a file.
  const std::string partial = path + ".partial";
  std::ofstream out(partial, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  std::error_code renameError;
  // The rename is attempted only if the write and close succeeded. On either failure the side file
  // is removed and the target is left unchanged.
  if (out) std::filesystem::rename(partial, path, renameError);
  if (!out || renameError) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    error = path + ": cannot write the file";
    return false;
  }
  return true;
}

bool toMesh(const ObjData& data, Mesh& out, std::string& error) {
  Mesh mesh;
  // Everything is built into a local mesh, so out changes only on success.
  if (!Mesh::build(data.points, data.counts, data.connects, mesh, error)) return false;
  if (data.hasUVs()) {
    std::string why;
    // UVs go to the set named "". With no uvIds the values are stored but no corner is assigned.
    if (!mesh.setUvs("", data.us, data.vs, &why) ||
        (!data.uvIds.empty() && !mesh.assignUvs("", data.uvIds, &why))) {
      error = "UVs: " + why;
      return false;
    }
  }
  if (data.hasNormals() && !data.normalIds.empty()) {
    for (std::size_t i = 0; i < data.normalIds.size(); ++i) {
      const int id = data.normalIds[i];
      // Each corner with a normal id gets that normal as its user normal, which locks it.
      if (id >= 0) mesh.setFaceVertexNormal(static_cast<int>(i), data.normals[static_cast<std::size_t>(id)]);
    }
  }
  out = std::move(mesh);
  return true;
}

ObjData fromMesh(const Mesh& mesh) {
  ObjData data;
  data.points = mesh.points();
  data.counts = mesh.counts();
  data.connects = mesh.connects();
  const int set = mesh.findUvSet("");
  if (set >= 0) {
    const UvSet& uvs = mesh.uvSet(set);
    data.us = uvs.u;
    data.vs = uvs.v;
    data.uvIds = uvs.faceVertexUvs;
    // A set with values but no assignments gets -1 on every corner, so no face is written with
    // UVs.
    if (data.uvIds.empty() && !data.us.empty()) data.uvIds.assign(data.connects.size(), -1);
  }
  // User normals: one written normal per locked corner. A file gives normals to all corners of a face or
  // to none, so the free corners of a partly locked face get the face's normal (and come back locked).
  if (mesh.hasUserNormals()) {
    data.normalIds.assign(data.connects.size(), -1);
    for (int f = 0; f < mesh.numFaces(); ++f) {
      const int begin = mesh.faceOffset(f), end = begin + mesh.faceVertexCount(f);
      bool anyLocked = false;
      for (int i = begin; i < end && !anyLocked; ++i) anyLocked = mesh.isFaceVertexNormalLocked(i);
      if (!anyLocked) continue;
      // Normals are written once per corner and never shared, so a locked face of four corners
      // adds four vn lines.
      const Vec3f own = toFloat(faceNormal(mesh, f));
      for (int i = begin; i < end; ++i) {
        data.normalIds[static_cast<std::size_t>(i)] = static_cast<int>(data.normals.size());
        data.normals.push_back(mesh.isFaceVertexNormalLocked(i) ? mesh.userNormal(i) : own);
      }
    }
  }
  return data;
}

namespace {

// New ids for the ids marked used, in the file's order, so that a part written alone reads back with the
// same ids; -1 for the others.
std::vector<int> compactIds(const std::vector<char>& used) {
  // Keeps the order of the kept ids: used [1, 0, 1] maps to [0, -1, 1].
  std::vector<int> map(used.size(), -1);
  int next = 0;
  for (std::size_t i = 0; i < used.size(); ++i)
    if (used[i]) map[i] = next++;
  return map;
}

}  // namespace

std::vector<ObjPart> splitParts(ObjData data) {
  // With one part or none, the data is returned whole and its part lists are cleared.
  if (data.partNames.size() <= 1) {
    std::vector<ObjPart> whole(1);
    whole[0].name = data.partNames.empty() ? std::string() : data.partNames[0];
    whole[0].data = std::move(data);
    whole[0].data.partNames.clear();
    whole[0].data.faceParts.clear();
    return whole;
  }
  std::vector<ObjPart> parts;
  std::vector<int> faceOffsets(data.counts.size() + 1, 0);
  for (std::size_t f = 0; f < data.counts.size(); ++f) faceOffsets[f + 1] = faceOffsets[f] + data.counts[f];
  for (std::size_t p = 0; p < data.partNames.size(); ++p) {
    // Each part gets its own marks over the whole data, so the cost grows with the number of parts
    // times the data size. Points used by no face end up in no part.
    std::vector<char> usedPoints(data.points.size(), 0), usedUvs(data.us.size(), 0), usedNormals(data.normals.size(), 0);
    bool any = false;
    for (std::size_t f = 0; f < data.counts.size(); ++f) {
      if (data.faceParts[f] != static_cast<int>(p)) continue;
      any = true;
      for (int c = faceOffsets[f]; c < faceOffsets[f + 1]; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        usedPoints[static_cast<std::size_t>(data.connects[i])] = 1;
        if (!data.uvIds.empty() && data.uvIds[i] >= 0) usedUvs[static_cast<std::size_t>(data.uvIds[i])] = 1;
        if (!data.normalIds.empty() && data.normalIds[i] >= 0)
          usedNormals[static_cast<std::size_t>(data.normalIds[i])] = 1;
      }
    }
    // A part named but given no faces yields no ObjPart.
    if (!any) continue;
    const std::vector<int> pointMap = compactIds(usedPoints), uvMap = compactIds(usedUvs),
                           normalMap = compactIds(usedNormals);
    ObjPart part;
    part.name = data.partNames[p];
    ObjData& out = part.data;
    for (std::size_t i = 0; i < usedPoints.size(); ++i)
      if (usedPoints[i]) out.points.push_back(data.points[i]);
    for (std::size_t i = 0; i < usedUvs.size(); ++i) {
      if (!usedUvs[i]) continue;
      out.us.push_back(data.us[i]);
      out.vs.push_back(data.vs[i]);
    }
    for (std::size_t i = 0; i < usedNormals.size(); ++i)
      if (usedNormals[i]) out.normals.push_back(data.normals[i]);
    for (std::size_t f = 0; f < data.counts.size(); ++f) {
      if (data.faceParts[f] != static_cast<int>(p)) continue;
      out.counts.push_back(data.counts[f]);
      for (int c = faceOffsets[f]; c < faceOffsets[f + 1]; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        out.connects.push_back(pointMap[static_cast<std::size_t>(data.connects[i])]);
        // A part gets UV ids only if it uses some UVs. A corner without a UV stays -1, and the
        // same holds for normals.
        if (!out.us.empty()) {
          const int uv = data.uvIds.empty() ? -1 : data.uvIds[i];
          out.uvIds.push_back(uv < 0 ? -1 : uvMap[static_cast<std::size_t>(uv)]);
        }
        if (!out.normals.empty()) {
          const int n = data.normalIds.empty() ? -1 : data.normalIds[i];
          out.normalIds.push_back(n < 0 ? -1 : normalMap[static_cast<std::size_t>(n)]);
        }
      }
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

void appendPart(ObjData& whole, const ObjData& part, const std::string& name) {
  // The part's ids are shifted by the sizes of whole before the append.
  const int pointBase = static_cast<int>(whole.points.size());
  const int uvBase = static_cast<int>(whole.us.size());
  const int normalBase = static_cast<int>(whole.normals.size());
  const std::size_t cornersBefore = whole.connects.size();
  whole.points.insert(whole.points.end(), part.points.begin(), part.points.end());
  whole.us.insert(whole.us.end(), part.us.begin(), part.us.end());
  whole.vs.insert(whole.vs.end(), part.vs.begin(), part.vs.end());
  whole.normals.insert(whole.normals.end(), part.normals.begin(), part.normals.end());
  whole.counts.insert(whole.counts.end(), part.counts.begin(), part.counts.end());
  for (const int v : part.connects) whole.connects.push_back(v + pointBase);
  // Ids per corner: a part without UVs (or normals) beside one with them names none on its corners.
  auto appendIds = [&](std::vector<int>& ids, const std::vector<int>& own, int base, bool anyDefined) {
    // When neither side has ids nothing is added. Otherwise earlier corners are padded with -1.
    // For example, 4 earlier corners without UVs followed by a part with ids [0, 1, 2] and uvBase
    // 5 give [-1, -1, -1, -1, 5, 6, 7].
    if (ids.empty() && !anyDefined) return;
    ids.resize(cornersBefore, -1);
    for (std::size_t i = 0; i < part.connects.size(); ++i) {
      const int id = own.empty() ? -1 : own[i];
      ids.push_back(id < 0 ? -1 : id + base);
    }
  };
  appendIds(whole.uvIds, part.uvIds, uvBase, !part.uvIds.empty());
  appendIds(whole.normalIds, part.normalIds, normalBase, !part.normalIds.empty());
  // Each call adds a new part name, even one equal to an existing name, and gives every face of
  // the part that new index.
  whole.partNames.push_back(name);
  whole.faceParts.insert(whole.faceParts.end(), part.counts.size(), static_cast<int>(whole.partNames.size()) - 1);
}

}  // namespace loom::mesh
