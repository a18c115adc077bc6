#pragma once
// Dialogs in the headless host: nobody answers them, so each is logged and answered at once.

#include <string>
#include <vector>

namespace loom::cmd {

struct DialogRecord {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;
  std::string defaultButton;
  std::string cancelButton;
  std::string dismissString;
  std::string answer;
};

// Every confirmDialog shown since the host state was made, oldest first.
const std::vector<DialogRecord>& dialogLog();
void clearDialogLog();
// The answer the next dialog gives instead of its default button (answers queue up in order).
void scriptDialogAnswer(const std::string& answer);

}  // namespace loom::cmd
