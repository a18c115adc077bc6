/*
 * Turns a mesh into the space-separated words of a setAttr line, and reads such words back into a
 * mesh. meshToWords appends each number with a leading blank through the put overloads, then
 * strips the first blank at the end. Reading goes through MeshReader, a template over a word
 * source: WordList walks strings that are already split, and TextWords scans one text in place.
 * Both sources supply next, leftAtMost, done and total. MeshReader reads the points, the faces and
 * then the optional UV set, and checks each count against the words left before it sizes a vector.
 * The first error is written into the caller's error string and stops the read.
 */
#include "scenecmds/mesh_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/progress.h"
#include "mel/command_host.h"

namespace loom::scenecmds {

namespace {

// Appends a blank, then the shortest text that to_chars gives for v, which reads back to the same
// float; the blank goes into the buffer first so that one append writes both.
void put(std::string& out, float v) {
  char text[32];
  text[0] = ' ';
  const std::to_chars_result end = std::to_chars(text + 1, text + sizeof text, v);
  out.append(text, end.ptr);
}

// Same for an int: the leading blank and up to 15 characters of digits and sign leave room for any
// int of up to 32 bits.
void put(std::string& out, int v) {
  char text[16];
  text[0] = ' ';
  const std::to_chars_result end = std::to_chars(text + 1, text + sizeof text, v);
  out.append(text, end.ptr);
}

// The words of a mesh, one after another: from a list of words, or straight from a text.
class WordList {
 public:
  // Keeps a reference to the caller's vector, which must outlive the list; reading starts at index
  // `at`.
  WordList(const std::vector<std::string>& words, std::size_t at) : words_(words), at_(at) {}
  bool next(std::string_view& word) {
    if (at_ >= words_.size()) return false;
    word = words_[at_++];
    return true;
  }
  std::size_t position() const { return at_; }
  std::size_t size() const { return words_.size(); }
  // The exact number of words not yet read; min keeps it at zero when `at` starts past the end.
  std::uint64_t leftAtMost() const { return words_.size() - std::min(at_, words_.size()); }
  // Progress units: words.
  std::uint64_t done() const { return at_; }
  std::uint64_t total() const { return words_.size(); }

 private:
  const std::vector<std::string>& words_;
  std::size_t at_;
};

// Splits a text on blanks as it goes and hands out views into that text, so the text must outlive
// the words; e.g. 5 characters left hold at most (5 + 1) / 2 = 3 words.
class TextWords {
 public:
  explicit TextWords(std::string_view text) : text_(text) {}
  bool next(std::string_view& word) {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return false;
    const std::size_t start = at_;
    while (at_ < text_.size() && !isBlank(text_[at_])) ++at_;
    word = text_.substr(start, at_ - start);
    return true;
  }
  // Each word but the last takes a blank after it.
  std::uint64_t leftAtMost() const { return (text_.size() - at_ + 1) / 2; }
  // Skips trailing blanks, so text that ends in whitespace still counts as fully read; it moves
  // at_ and so is not const.
  bool atEnd() {
    while (at_ < text_.size() && isBlank(text_[at_])) ++at_;
    return at_ >= text_.size();
  }
  // Progress units: 64 characters.
  std::uint64_t done() const { return at_ / 64; }
  // With 64-character units, done and total share one scale; a text under 64 characters reports a
  // total of 0.
  std::uint64_t total() const { return text_.size() / 64; }

 private:
  // Only these four characters separate words; every other byte, including other control
  // characters, belongs to a word.
  static bool isBlank(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }
  std::string_view text_;
  std::size_t at_ = 0;
};

// A number as MEL writes them; from_chars reads the common forms at once, strictNumber the rest (a sign in
// front, hex integers).
bool readNumber(std::string_view word, double& v) {
  const char* end = word.data() + word.size();
  const std::from_chars_result read = std::from_chars(word.data(), end, v);
  // from_chars also reads inf and nan, and the finite check refuses those here without trying
  // strictNumber.
  if (read.ec == std::errc() && read.ptr == end) return std::isfinite(v);
  bool isInteger = false;
  // Text that from_chars left partly or wholly unread goes to strictNumber.
  return mel::strictNumber(word, v, isInteger);
}

// Reads one mesh from any source that has next, leftAtMost, done and total; it holds references to
// the source and to the error string.
template <typename Words>
class MeshReader {
 public:
  MeshReader(Words& words, std::string& error) : words_(words), error_(error) {}

  // Reads a whole number from -1 to 1e9. Plain integer text takes the fast path; other forms go
  // through readNumber and must be whole, e.g. "4.0" gives 4 while "4.5" or "2e9" fails.
  bool count(int& v) {
    std::string_view word;
    if (!words_.next(word)) return fail("mesh data ends too early");
    const char* end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, v);
    // -1 passes here, so callers that read a size reject negatives themselves.
    if (read.ec == std::errc() && read.ptr == end && v >= -1 && v <= 1000000000) return true;
    double d = 0;
    if (!readNumber(word, d) || d < -1 || d > 1e9 || d != std::floor(d))
      return fail("bad count in mesh data: " + std::string(word));
    v = static_cast<int>(d);
    return true;
  }
  // A coordinate: a number that a float holds (a larger one would be stored as infinite).
  bool coordinate(float& v) {
    std::string_view word;
    if (!words_.next(word)) return fail("mesh data ends too early");
    double d = 0;
    if (!readNumber(word, d)) return fail("not a number in mesh data: " + std::string(word));
    v = static_cast<float>(d);
    if (!std::isfinite(v)) return fail("number out of range in mesh data: " + std::string(word));
    return true;
  }
  // Whether `needed` more words follow: counts are checked against the data before anything of their
  // size is allocated.
  bool wordsLeft(long long needed) {
    // leftAtMost can overstate what remains (TextWords estimates from characters), so this only
    // rules out counts that cannot be met; the reads that follow still fail when the words run
    // out.
    if (needed <= static_cast<long long>(words_.leftAtMost())) return true;
    return fail("mesh data ends too early");
  }
  // Every 64 Ki numbers, how far the reading has come.
  void progress() {
    // read_ counts calls, one per point, vertex id, UV pair or UV id, not one per number; the mask
    // fires at 65536, 131072 and so on.
    if ((++read_ & 0xFFFF) == 0) reportProgress(words_.done(), words_.total());
  }

  // The format fixes the order: vertex count and points, face count, face sizes, vertex ids, then
  // the UV count and, above 0, the set name, u v pairs and one UV id per face-vertex. `out` is
  // assigned only once all of it succeeds, so a failed read leaves it as it was.
  bool read(mesh::Mesh& out) {
    int nv = 0, nf = 0, nuv = 0;
    if (!count(nv)) return false;
    if (nv < 0) return fail("bad vertex count");
    // Three coordinates per point, computed in long long so that 3 * 1e9 does not overflow int.
    if (!wordsLeft(3LL * nv)) return false;
    std::vector<mesh::Vec3f> points(static_cast<std::size_t>(nv));
    for (mesh::Vec3f& p : points) {
      if (!coordinate(p.x) || !coordinate(p.y) || !coordinate(p.z)) return false;
      progress();
    }
    if (!count(nf)) return false;
    if (nf < 0) return fail("bad face count");
    // One size word per face must follow.
    if (!wordsLeft(nf)) return false;
    std::vector<int> counts(static_cast<std::size_t>(nf));
    long long corners = 0;
    for (int& c : counts) {
      if (!count(c)) return false;
      // Summed in long long: many faces of up to 1e9 corners each would overflow int.
      corners += c;
    }
    // The total must itself be within 0..1e9 before it sizes a vector of ints.
    if (corners < 0 || corners > 1000000000) return fail("bad face sizes in mesh data");
    if (!wordsLeft(corners)) return false;
    std::vector<int> connects(static_cast<std::size_t>(corners));
    for (int& v : connects) {
      if (!count(v)) return false;
      progress();
    }
    mesh::Mesh built;
    // build writes its own message to error_ when it refuses the topology; once it succeeds, built
    // gives the face-vertex count that sizes the UV ids.
    if (!mesh::Mesh::build(std::move(points), std::move(counts), std::move(connects), built, error_)) return false;
    if (!count(nuv)) return false;
    if (nuv < 0) return fail("bad UV count");
    if (nuv > 0) {
      std::string_view name;
      if (!words_.next(name)) return fail("mesh data ends too early");
      const std::string setName(name);
      // Two words per UV plus one id per face-vertex, e.g. 4 UVs on one quad need 8 + 4 = 12 more
      // words.
      if (!wordsLeft(2LL * nuv + built.numFaceVertices())) return false;
      std::vector<float> u(static_cast<std::size_t>(nuv)), v(static_cast<std::size_t>(nuv));
      for (int k = 0; k < nuv; ++k) {
        if (!coordinate(u[static_cast<std::size_t>(k)]) || !coordinate(v[static_cast<std::size_t>(k)])) return false;
        progress();
      }
      std::vector<int> ids(static_cast<std::size_t>(built.numFaceVertices()));
      for (int& id : ids) {
        if (!count(id)) return false;
        progress();
      }
      // A set of that name that already exists is reused: reading fails only when creation fails
      // and no such set is found.
      if (!built.createUvSet(setName, &error_) && built.findUvSet(setName) < 0) return false;
      // Each step stops the read at its first failure, with error_ as that step wrote it.
      if (!built.setCurrentUvSet(setName, &error_) || !built.setUvs(setName, std::move(u), std::move(v), &error_) ||
          !built.assignUvs(setName, std::move(ids), &error_))
        return false;
    }
    out = std::move(built);
    return true;
  }

 private:
  // Records the message and returns false, so callers can write return fail(...).
  bool fail(const std::string& why) {
    error_ = why;
    return false;
  }
  Words& words_;
  std::string& error_;
  // Number of progress() calls so far, which paces the 64 Ki reporting step.
  std::size_t read_ = 0;
};

}  // namespace

// Writes the counts, points, face sizes, vertex ids and UV block in the order read expects; each
// put starts with a blank, so the one leading blank is removed before returning.
std::string meshToWords(const mesh::Mesh& m, bool* finite) {
  std::string out;
  bool allFinite = true;
  // Every point and UV coordinate passes through this, so allFinite ends false if any one of them
  // is infinite or nan.
  auto putCoordinate = [&out, &allFinite](float v) {
    allFinite = allFinite && std::isfinite(v);
    put(out, v);
  };
  // A negative index from findUvSet("") is taken to mean no UV set; then only a UV count of 0
  // follows the ids.
  const int set = m.findUvSet("");
  const std::size_t uvs = set < 0 ? 0 : static_cast<std::size_t>(m.uvSet(set).numUvs());
  // A size estimate per item (30 characters per point, 14 per face-vertex, 20 per UV, 2 per face)
  // so the string rarely grows again; it is not a bound.
  out.reserve(static_cast<std::size_t>(m.numVertices()) * 30 + static_cast<std::size_t>(m.numFaceVertices()) * 14 +
              uvs * 20 + static_cast<std::size_t>(m.numFaces()) * 2 + 64);
  put(out, m.numVertices());
  const std::vector<mesh::Vec3f>& points = m.points();
  for (std::size_t i = 0; i < points.size(); ++i) {
    putCoordinate(points[i].x);
    putCoordinate(points[i].y);
    putCoordinate(points[i].z);
    // Progress runs over twice the point count: this loop reports at i = 0, 65536, and so on, and
    // the final call marks the whole.
    if ((i & 0xFFFF) == 0) reportProgress(i, points.size() * 2);
  }
  put(out, m.numFaces());
  for (int c : m.counts()) put(out, c);
  for (int v : m.connects()) put(out, v);
  if (set < 0) {
    put(out, 0);
    // finite is only ever cleared here, so a caller can fold several meshes into one flag.
    if (finite) *finite = *finite && allFinite;
    // substr(1) drops the blank in front of the first number.
    return out.substr(1);
  }
  const mesh::UvSet& uv = m.uvSet(set);
  put(out, uv.numUvs());
  // The set name is written as one word after the UV count, as read expects it.
  out += " " + uv.name;
  for (int i = 0; i < uv.numUvs(); ++i) {
    putCoordinate(uv.u[static_cast<std::size_t>(i)]);
    putCoordinate(uv.v[static_cast<std::size_t>(i)]);
  }
  // One UV id per face-vertex, in the same face-vertex order as the connects.
  for (int fv = 0; fv < m.numFaceVertices(); ++fv) put(out, m.faceVertexUv(set, fv));
  reportProgress(points.size() * 2, points.size() * 2);
  if (finite) *finite = *finite && allFinite;
  out.erase(0, 1);
  return out;
}

// `at` moves only on success; after a failure it keeps its old value and error says why.
bool meshFromWords(const std::vector<std::string>& words, std::size_t& at, mesh::Mesh& out, std::string& error) {
  WordList list(words, at);
  if (!MeshReader<WordList>(list, error).read(out)) return false;
  at = list.position();
  return true;
}

bool meshFromText(std::string_view text, mesh::Mesh& out, std::string& error) {
  TextWords words(text);
  if (!MeshReader<TextWords>(words, error).read(out)) return false;
  // Unlike meshFromWords, the text must hold exactly one mesh: anything but blanks after it is an
  // error.
  if (!words.atEnd()) {
    error = "Too many values in the mesh data";
    return false;
  }
  return true;
}

}  // namespace loom::scenecmds
