/*
 * A single process-wide log, created on first use and guarded by one mutex, sits behind free
 * functions. postMessage appends, counts errors, trims the log to kMessageLogLimit and prints.
 * displayMessage first passes through the installed decorator, which may fill in context or drop
 * the message. Readers return copies taken under the lock.
 */
#include "core/messages.h"

#include "core/progress.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace loom {
namespace {

// Reached only through theLog; every field is read and written while holding mutex.
struct MessageLog {
  std::mutex mutex;
  std::deque<Message> entries;
  std::size_t errorsPosted = 0;
  bool printed = true;
  DisplayDecorator decorator = nullptr;
};

MessageLog& theLog() {
  // A function-local static is built on first call, so the log exists whenever any function here
  // runs, whatever the order of static initialization.
  static MessageLog log;
  return log;
}

const char* linePrefix(MessageKind kind) {
  // Only warnings, errors and results get a prefix; info, echo and print lines are printed bare.
  switch (kind) {
    case MessageKind::Warning:
      return "// Warning: ";
    case MessageKind::Error:
      return "// Error: ";
    case MessageKind::Result:
      return "// Result: ";
    case MessageKind::Info:
    case MessageKind::Echo:
    case MessageKind::Print:
      break;
  }
  return "";
}

}  // namespace

const char* messageKindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::Info:
      return "info";
    case MessageKind::Warning:
      return "warning";
    case MessageKind::Error:
      return "error";
    case MessageKind::Result:
      return "result";
    case MessageKind::Echo:
      return "echo";
    case MessageKind::Print:
      return "print";
  }
  // A value outside the listed kinds falls back to "info".
  return "info";
}

std::string formatMessageLine(const Message& message) {
  return linePrefix(message.kind) + message.context + message.text;
}

void postMessage(MessageKind kind, const std::string& text, const std::string& context) {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.entries.push_back(Message{kind, text, context});
  if (kind == MessageKind::Error) ++log.errorsPosted;
  // Each post adds exactly one entry, so dropping one oldest entry keeps the log at most
  // kMessageLogLimit long.
  if (log.entries.size() > kMessageLogLimit) log.entries.pop_front();
  // Printing happens under the lock, so lines from concurrent posts never interleave.
  if (log.printed) {
    const Message& message = log.entries.back();
    // Print messages bring their own newline; all other kinds get one added.
    const std::string line = formatMessageLine(message) + (message.kind == MessageKind::Print ? "" : "\n");
    const bool output = message.kind == MessageKind::Print || message.kind == MessageKind::Result ||
                        message.kind == MessageKind::Echo;
    if (output) {
      std::fwrite(line.data(), 1, line.size(), stdout);
    } else {
      // What was printed before comes first, also when both streams go to one place.
      std::fflush(stdout);
      clearProgressLine();
      std::fwrite(line.data(), 1, line.size(), stderr);
    }
  }
}

void setDisplayDecorator(DisplayDecorator decorator) {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.decorator = decorator;
}

void displayMessage(MessageKind kind, const std::string& text) {
  DisplayDecorator decorator = nullptr;
  {
    MessageLog& log = theLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // The decorator is copied under the lock and called after it is released, since postMessage
    // takes the same non-recursive mutex.
    decorator = log.decorator;
  }
  std::string context;
  // A decorator returning false drops the message; otherwise whatever context it wrote is posted
  // with the text.
  if (decorator && !decorator(kind, text, context)) return;
  postMessage(kind, text, context);
}

std::vector<Message> messages() {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return std::vector<Message>(log.entries.begin(), log.entries.end());
}

std::vector<std::string> messageTexts(MessageKind kind) {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  std::vector<std::string> texts;
  for (const Message& message : log.entries) {
    if (message.kind == kind) texts.push_back(message.text);
  }
  return texts;
}

std::size_t messageCount() {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.entries.size();
}

void clearMessages() {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.entries.clear();
}

std::size_t errorsPosted() {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.errorsPosted;
}

void setMessagesPrinted(bool printed) {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  log.printed = printed;
}

bool messagesPrinted() {
  MessageLog& log = theLog();
  std::lock_guard<std::mutex> lock(log.mutex);
  return log.printed;
}

}  // namespace loom
