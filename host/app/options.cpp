#include "options.h"

#include <cstring>

namespace loomhost {

namespace {

bool endsWith(const std::string& text, const char* end) {
  const std::size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A colon-separated list, as PATH is written.
void appendPath(const std::string& list, std::vector<std::string>& dirs) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    if (colon > start) dirs.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string text;
    if (arg == "-c" || arg == "--command") {
      if (!value(text)) return false;
      options.steps.push_back({Options::Step::Kind::Command, text});
    } else if (arg == "-p" || arg == "--plugin-path") {
      if (!value(text)) return false;
      appendPath(text, options.pluginPath);
    } else if (arg == "--script-path") {
      if (!value(text)) return false;
      appendPath(text, options.scriptPath);
    } else if (arg == "--batch" || arg == "-batch") {
      options.batch = true;
    } else if (arg == "--version" || arg == "-v") {
      options.version = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (endsWith(arg, ".mel")) {
      options.steps.push_back({Options::Step::Kind::Script, arg});
    } else if (endsWith(arg, ".obj") || endsWith(arg, ".OBJ") || endsWith(arg, ".loom")) {
      options.imports.push_back(arg);
    } else {
      error = "cannot tell what to do with " + arg + " (expected a .mel script, an .obj or a .loom scene)";
      return false;
    }
  }
  return true;
}

const char* usageText() {
  return "usage: loomhost [options] [scene.obj|scene.loom ...] [script.mel ...]\n"
         "  -c, --command MEL       run MEL text (may be repeated; runs in order with the scripts)\n"
         "  -p, --plugin-path DIRS  search these folders (colon-separated) for plug-ins first\n"
         "      --script-path DIRS  search these folders for MEL scripts first\n"
         "      --batch             batch mode: no user-interface procedures, no main window\n"
         "  -v, --version           print the version and exit\n"
         "  -h, --help              print this and exit\n"
         "Scenes and OBJ files are imported first, then commands and scripts run in order; the first that\n"
         "fails ends the run with status 1. With nothing to run and a terminal, commands are read at a prompt.\n";
}

}  // namespace loomhost
