#pragma once
// The command log: every text run through MGlobal::executeCommand (and its relatives), in order, with the
// echo and undo flags it was run with. Tests read it to check what a plug-in ran and how.

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace loom::cmd {

struct CommandLogEntry {
  enum class Origin { Execute, Idle, SourceFile, ToolCommand, UiCallback, Prompt };

  std::string text;
  bool echo = false;
  bool undo = false;
  Origin origin = Origin::Execute;

  bool operator==(const CommandLogEntry& o) const {
    return text == o.text && echo == o.echo && undo == o.undo && origin == o.origin;
  }
};

// The log forgets its oldest entries past this many, so that a long session does not grow without bound.
constexpr std::size_t kCommandLogLimit = 100000;

class CommandLog {
 public:
  void append(CommandLogEntry entry) {
    if (entries_.size() == kCommandLogLimit) entries_.pop_front();
    entries_.push_back(std::move(entry));
  }
  const std::deque<CommandLogEntry>& entries() const { return entries_; }
  // Just the texts, oldest first.
  std::vector<std::string> texts() const;
  void clear() { entries_.clear(); }

 private:
  std::deque<CommandLogEntry> entries_;
};

// The running host's log.
CommandLog& commandLog();

}  // namespace loom::cmd
