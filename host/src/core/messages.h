#pragma once
// The host's one message sink. Everything the host or a plug-in displays (MGlobal::displayInfo and
// friends, MStatus::perror, command results, echoed commands) is posted here. Each message is kept in an
// in-memory log, in order, so that tests can assert kinds and exact texts, and printed the way the host's
// script editor shows it, prints, results and echoes on standard output, the rest on standard error:
//   info     "text"                 (no prefix)
//   warning  "// Warning: text"
//   error    "// Error: text"
//   result   "// Result: text"
//   echo     "text"                 (a command echoed as it runs)
//   print    text as it is, with no newline added (MEL's print, which brings its own "\n")
// The log keeps the text without the prefix. Posting is thread-safe.

#include <cstdint>
#include <string>
#include <vector>

namespace loom {

enum class MessageKind { Info, Warning, Error, Result, Echo, Print };

struct Message {
  MessageKind kind;
  std::string text;
  // Where it comes from, printed between the prefix and the text ("file: fix.mel line 3: ktMergeVerts: "),
  // for what a plug-in displays while a command runs (see displayMessage); not part of the text.
  std::string context = {};

  bool operator==(const Message& other) const { return kind == other.kind && text == other.text; }
  bool operator!=(const Message& other) const { return !(*this == other); }
};

// "info", "warning", "error", "result", "echo", "print".
const char* messageKindName(MessageKind kind);

// The line printed for a message, prefix and context included, without the newline (a print message: its
// text).
std::string formatMessageLine(const Message& message);

void postMessage(MessageKind kind, const std::string& text, const std::string& context = {});

// What plug-ins and the API display (MGlobal::display*, MPxCommand::display*) goes through a decorator
// first, which the command layer installs: for errors and warnings it gives the context, where the running
// command was called from and the command's name, and it drops them inside catchQuiet (by returning
// false). Without one (or outside any command) the text is posted as it is.
using DisplayDecorator = bool (*)(MessageKind kind, const std::string& text, std::string& context);
void setDisplayDecorator(DisplayDecorator decorator);
void displayMessage(MessageKind kind, const std::string& text);

// A copy of the log, oldest first.
std::vector<Message> messages();
// Only the messages of one kind, oldest first.
std::vector<std::string> messageTexts(MessageKind kind);
std::size_t messageCount();
void clearMessages();
// Errors posted since start-up, never lowered (by clearMessages or the log's limit): two readings tell
// whether anything in between reported an error.
std::size_t errorsPosted();

// Whether posted messages are also printed (on by default). Tests turn it off.
void setMessagesPrinted(bool printed);
bool messagesPrinted();

// The log forgets its oldest messages past this many, so that a long session does not grow without bound.
constexpr std::size_t kMessageLogLimit = 100000;

}  // namespace loom
