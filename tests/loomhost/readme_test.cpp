// The README as a user follows it: the options and environment variables it lists are loomhost's, the
// update check's address is the plug-in's, and every plug-in command has a row whose example runs as it
// stands.

#include <regex>
#include <set>

#include "loomhost_run.h"

namespace {

std::string readme() { return readFile(LOOM_TEST_SOURCE_DIR "/README.md"); }

// The "| `command` | what | `example` |" rows of the plug-in's command table.
std::vector<std::pair<std::string, std::string>> commandRows(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> rows;
  const std::size_t start = text.find("## The plug-in's commands");
  const std::size_t end = text.find("\n## ", start + 1);
  std::istringstream lines(text.substr(start, end - start));
  const std::regex row(R"(^\| `([A-Za-z]+)` \| [^|]+ \| `([^`]+)` \|$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, row)) rows.emplace_back(m[1], m[2]);
  }
  return rows;
}

TEST_F(LoomhostTest, TheReadmeListsLoomhostsOptionsAndEnvironment) {
  const std::string text = readme();
  const HostRun help = runHost("--help");
  ASSERT_EQ(help.status, 0);
  const std::regex option(R"((^|[ ,])(--?[a-z][a-z-]*))");
  std::set<std::string> options;
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), option), end; it != end; ++it) options.insert((*it)[2]);
  EXPECT_GE(options.size(), 10u);
  for (const std::string& o : options) EXPECT_NE(text.find("`" + o), std::string::npos) << o;
  const std::regex variable("LOOM_[A-Z_]+");
  for (std::sregex_iterator it(help.out.begin(), help.out.end(), variable), end; it != end; ++it)
    EXPECT_NE(text.find("`" + it->str()), std::string::npos) << it->str();
  // The update check's address as the plug-in has it, and the switch that keeps it off the network.
  const std::string source = readFile(LOOM_TEST_SOURCE_DIR "/core/checkForUpdates.cpp");
  std::smatch page;
  ASSERT_TRUE(std::regex_search(source, page, std::regex("kMakersUpdatePage = \"([^\"]+)\"")));
  EXPECT_NE(text.find("`" + page[1].str() + "`"), std::string::npos) << page[1];
  EXPECT_NE(text.find("`LOOM_INTERNET=offline`"), std::string::npos);
  EXPECT_NE(text.find("build/demo/"), std::string::npos);
}

TEST_F(LoomhostTest, EveryPluginCommandHasAnExampleThatRuns) {
  const std::vector<std::pair<std::string, std::string>> rows = commandRows(readme());
  const HostRun listed = runHost("-c 'loadPlugin Loom_works' -c 'pluginInfo -q -command Loom_works'");
  ASSERT_EQ(listed.status, 0) << listed.output;
  const std::size_t at = listed.out.find("// Result: ", listed.out.find("// Result: ") + 1);
  ASSERT_NE(at, std::string::npos) << listed.output;
  std::istringstream names(listed.out.substr(at + 11, listed.out.find(" //", at) - at - 11));
  for (std::string name; names >> name;) {
    const bool documented =
        std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == name; });
    EXPECT_TRUE(documented) << name << " has no row in the README's command table";
  }
  for (const auto& [name, example] : rows) {
    EXPECT_NE(example.find(name), std::string::npos) << name << ": its example does not use it";
    const HostRun run = runHost("-c 'loadPlugin Loom_works' -c '" + example + "'");
    EXPECT_EQ(run.status, 0) << example << "\n" << run.output;
    // A command's own warnings are part of what it does (marking sets a plain mesh up and says so); an
    // error is not.
    EXPECT_EQ(run.err.find("// Error"), std::string::npos) << example << "\n" << run.err;
  }
}

}  // namespace
