/*
 * Runs the interactive prompt. readline collects lines, and isOpen decides whether the gathered
 * text is a finished statement. A finished statement goes to runCommand. Idle work runs both from
 * readline's event hook while it waits for keys and after each statement.
 */
#include "repl.h"

#include <readline/history.h>
#include <readline/readline.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "session.h"

namespace loomhost {

namespace {

int idleHook() {
  idle();
  return 0;
}

// Whether the text leaves a brace, bracket, parenthesis, string or comment open, so that more lines follow.
bool isOpen(const std::string& text) {
  // One counter serves all three bracket kinds, so the kinds are not matched against each other. A
  // surplus closer makes depth negative, and such text counts as finished.
  int depth = 0;
  bool inString = false;
  bool inBlockComment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (inBlockComment) {
      if (c == '*' && next == '/') inBlockComment = false, ++i;
    } else if (inString) {
      // A backslash skips the character after it, so \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && next == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && next == '*') {
      inBlockComment = true, ++i;
    } else if (c == '{' || c == '(' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ')' || c == ']') {
      --depth;
    }
  }
  return depth > 0 || inString || inBlockComment;
}

// When HOME is unset the name is empty, and history is then neither read nor written.
std::string historyFile() {
  const char* home = std::getenv("HOME");
  return home ? std::string(home) + "/.loomhost_history" : std::string();
}

}  // namespace

void readEvalPrint() {
  const std::string history = historyFile();
  if (!history.empty()) read_history(history.c_str());
  rl_event_hook = idleHook;
  rl_set_keyboard_input_timeout(50 * 1000);  // the idle work runs at least every 50 ms while waiting

  std::string pending;
  for (;;) {
    char* line = readline(pending.empty() ? "mel> " : "...> ");
    if (!line) break;
    const std::string text = line;
    std::free(line);
    // Only a line that is exactly "exit" and starts a statement ends the prompt; inside a pending
    // statement it is just text.
    if (pending.empty() && text == "exit") break;
    pending += (pending.empty() ? "" : "\n") + text;
    if (isOpen(pending)) continue;
    // Text made only of blanks and newlines is neither run nor kept in history.
    if (pending.find_first_not_of(" \t\n") != std::string::npos) {
      add_history(pending.c_str());
      runCommand(pending);  // a failure has been reported; the prompt goes on
    }
    pending.clear();
    // Quit is checked before the idle work, so a `quit` ends the loop without another idle turn.
    if (quitRequested()) break;
    idle();
  }
  // Ends the prompt's line, so that after end of input the shell starts on a fresh line.
  std::printf("\n");
  if (!history.empty()) write_history(history.c_str());
}

}  // namespace loomhost
