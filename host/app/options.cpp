/*
 * Turns loomhost's arguments into Options in one pass from left to right. Flags set booleans, -c
 * texts and .mel files become steps in the order given, and the two path options append folders.
 * Any other argument is sorted by its extension into the scene or the imports. Help and version do
 * not stop the pass, so a later bad argument still fails the parse.
 */
#include "options.h"

#include <cstring>

namespace loomhost {

namespace {

// Case-sensitive; the size check comes first so that the offset text.size() - n cannot wrap below
// zero.
bool endsWith(const std::string& text, const char* end) {
  const std::size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

// A colon-separated list, as PATH is written.
void appendPath(const std::string& list, std::vector<std::string>& dirs) {
  // The loop runs while start <= size so that the piece after the last colon is taken. Empty
  // pieces are skipped: "a::b:" gives "a" then "b", and an empty list gives nothing.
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
    // Takes the next argument as the value and moves i past it, whatever it holds: "-c -x" runs
    // "-x" as MEL. Fails only when the option is the last argument.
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
    } else if (endsWith(arg, ".loom") && options.scene.empty()) {
      options.scene = arg;
    } else if (endsWith(arg, ".obj") || endsWith(arg, ".OBJ") || endsWith(arg, ".loom")) {
      options.imports.push_back(arg);
    } else {
      // An empty argument also ends up here, since it has no leading dash and no known ending.
      error = "cannot tell what to do with " + arg + " (expected a .mel script, an .obj or a .loom scene)";
      return false;
    }
  }
  return true;
}

const char* usageText() {
  return "usage: loomhost [options] [scene.loom] [model.obj ...] [script.mel ...]\n"
         "  -c, --command MEL       run MEL text as typed at the prompt (may be repeated; runs in order with\n"
         "                          the scripts; what it declares stays for the next)\n"
         "  -p, --plugin-path DIRS  search these folders (colon-separated) for plug-ins first\n"
         "      --script-path DIRS  search these folders for MEL scripts first\n"
         "      --batch             batch mode: no user-interface procedures, no main window\n"
         "  -v, --version           print the version and exit\n"
         "  -h, --help              print this and exit\n"
         "The first scene file is opened, then further scenes and OBJ files are imported; then commands and\n"
         "scripts run in order (a script is found in the current folder first, then on the script path). The\n"
         "first that fails ends the run with status 1; `quit -force` ends it with status 0 (or -exitCode).\n"
         "With nothing to run and a terminal, commands are read at a prompt; piped input runs as a script.\n"
         "Printed text and results go to standard output, errors, warnings and notes to standard error.\n"
         "Environment: LOOM_PLUGIN_PATH, LOOM_SCRIPT_PATH, LOOM_ICON_PATH (folders, colon-separated),\n"
         "LOOM_UPDATE_URL (the plug-in's update page), LOOM_INTERNET=offline (no network).\n";
}

}  // namespace loomhost
