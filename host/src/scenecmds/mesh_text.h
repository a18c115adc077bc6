#pragma once
// A mesh as words of a setAttr line, so that scene files can hold geometry and setAttr can read it back:
//   <nv> x y z ... <nf> <count>... <vertex id>... <nuv> <set name> u v ... [<uv id per face-vertex>...]
// The UVs are those of the current set, named as it is; the set name and the UV ids follow only when
// there are UVs. Numbers are written as the shortest text that reads back to the same float.

#include <string>
#include <string_view>
#include <vector>

#include "mesh/mesh.h"

namespace loom::scenecmds {

// `finite`, when given, is cleared when a point or UV is not finite (it could not be read back).
std::string meshToWords(const mesh::Mesh& mesh, bool* finite = nullptr);
// Reads from words[at...]; on success `at` is past the mesh. On failure `error` says what was wrong.
bool meshFromWords(const std::vector<std::string>& words, std::size_t& at, mesh::Mesh& out, std::string& error);
// Reads the whole of `text` (the words separated by blanks, as a scene file quotes them), without
// splitting it into strings first: a large mesh reads in one pass.
bool meshFromText(std::string_view text, mesh::Mesh& out, std::string& error);

}  // namespace loom::scenecmds
