#pragma once
// What the scene commands need of the active selection: its items as names ("pCube1", "pCube1.f[2]"), and
// a way to replace it. Commands given no objects work on it.

#include <string>
#include <vector>

namespace loom::scenecmds {

std::vector<std::string> activeSelectionNames();
// Replaces the active selection with the named items (names that match nothing are skipped).
void replaceActiveSelection(const std::vector<std::string>& names);

// The objects a command works on: those given, or else the active selection.
inline std::vector<std::string> objectsOrSelection(const std::vector<std::string>& given) {
  return given.empty() ? activeSelectionNames() : given;
}

}  // namespace loom::scenecmds
