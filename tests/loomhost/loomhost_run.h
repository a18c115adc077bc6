#pragma once
// Runs loomhost as a user does, as a child process: arguments, environment and standard input in; exit
// status, standard output and standard error out. Each test gets a scratch folder that it runs in.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct HostRun {
  int status = -1;
  std::string out;     // standard output
  std::string err;     // standard error
  std::string output;  // both, standard output first
  bool shows(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LoomhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = std::filesystem::temp_directory_path() / ("loomhost_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (!HasFailure()) std::filesystem::remove_all(dir_);
  }

  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path) << text;
    return path.string();
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs `loomhost <arguments>` in the scratch folder, the update check kept off the network.
  HostRun runHost(const std::string& arguments, const std::string& environment = "",
                  const std::string& input = "") const {
    const std::string out = (dir_ / ".stdout").string(), err = (dir_ / ".stderr").string();
    const std::string command = "cd '" + dir_.string() + "' && LOOM_INTERNET=offline " + environment + " '" +
                                LOOMHOST_PATH "' " + arguments + " >'" + out + "' 2>'" + err + "' " +
                                (input.empty() ? "</dev/null" : "<<'LOOM_INPUT'\n" + input + "\nLOOM_INPUT\n");
    HostRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readFile(out);
    run.err = readFile(err);
    run.output = run.out + run.err;
    return run;
  }

  std::filesystem::path dir_;
};

#include <poll.h>
#include <pty.h>

#include <chrono>
#include <cstring>

// Runs `loomhost <arguments>` on a terminal of its own (a pseudo-terminal for standard input, output and
// error), typing `input` line by line, as a person at the prompt would. Answers what the terminal showed.
inline HostRun runOnTerminal(const std::string& directory, const std::string& arguments, const std::string& input,
                             const std::string& environment = "") {
  HostRun run;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    const std::string command = "cd '" + directory + "' && LOOM_INTERNET=offline HOME='" + directory + "' " +
                                environment + " exec '" LOOMHOST_PATH "' " + arguments;
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::size_t written = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) > 0) {
      char buffer[4096];
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;  // the child has gone: its end of the terminal is closed
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (written < input.size()) {
      // One line at a time, once the program waits for input.
      const std::size_t end = input.find('\n', written);
      const std::size_t stop = end == std::string::npos ? input.size() : end + 1;
      if (write(master, input.data() + written, stop - written) < 0) break;
      written = stop;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      break;
    }
  }
  close(master);
  int raw = 0;
  waitpid(child, &raw, 0);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = run.output;
  return run;
}
