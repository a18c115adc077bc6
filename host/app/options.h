#pragma once
// loomhost's command line.

#include <string>
#include <vector>

namespace loomhost {

struct Options {
  struct Step {
    enum class Kind { Command, Script };
    Kind kind;
    std::string text;  // MEL text, or a script file
  };
  std::vector<Step> steps;               // -c texts and .mel files, in the order given
  std::string scene;                     // the first scene file given: opened before anything else
  std::vector<std::string> imports;      // other scene files and OBJ files, imported before any step
  std::vector<std::string> pluginPath;   // -p/--plugin-path, searched before the default
  std::vector<std::string> scriptPath;   // --script-path, likewise
  bool batch = false;
  bool version = false;
  bool help = false;
};

// Fills `options`; false with `error` set for a bad command line.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace loomhost
