// loomhost: the headless host's command line. Opens the scene file given and imports the OBJ files (and
// further scenes), then runs the -c texts and MEL scripts in order, stopping with status 1 at the first
// that fails, or with quit's exit code when one quits; with none of those and a terminal on standard
// input it reads MEL at a prompt, otherwise it runs standard input as a script.

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/host_info.h"
#include "options.h"
#include "repl.h"
#include "scene_import.h"
#include "session.h"

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

int runSteps(const loomhost::Options& options) {
  for (const loomhost::Options::Step& step : options.steps) {
    const bool ok = step.kind == loomhost::Options::Step::Kind::Command ? loomhost::runCommand(step.text)
                                                                         : loomhost::runScript(step.text);
    if (loomhost::quitRequested()) return loomhost::quitCode();
    if (!ok) {
      std::fflush(stdout);
      std::fprintf(stderr, "loomhost: %s failed\n",
                   step.kind == loomhost::Options::Step::Kind::Command ? "a command" : step.text.c_str());
      return kFailed;
    }
    loomhost::idle();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  loomhost::Options options;
  std::string error;
  if (!loomhost::parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "loomhost: %s\n%s", error.c_str(), loomhost::usageText());
    return kUsage;
  }
  if (options.help) {
    std::printf("%s", loomhost::usageText());
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", loom::hostVersionText());
    return 0;
  }

  loomhost::setUpSession(options);
  if (!options.scene.empty() && !loomhost::openScene(options.scene)) return kFailed;
  for (const std::string& file : options.imports) {
    if (!loomhost::importFile(file)) return kFailed;
  }
  if (!options.steps.empty()) return runSteps(options);
  if (isatty(STDIN_FILENO)) {
    loomhost::readEvalPrint();
    return loomhost::quitCode();
  }
  // Piped input is one script.
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) text.append(buffer, n);
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return 0;
  const bool ok = loomhost::runScriptText(text);
  if (loomhost::quitRequested()) return loomhost::quitCode();
  return ok ? 0 : kFailed;
}
