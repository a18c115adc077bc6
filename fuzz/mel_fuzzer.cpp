// The MEL parser and evaluator on any text, with no host commands behind them (so that nothing outside
// the process is touched): every text must end, with its value or an error, within its statement budget.

#include <cstddef>
#include <cstdint>
#include <string>

#include "mel/command_host.h"

namespace {

class NoCommands : public loom::mel::CommandHost {
 public:
  bool hasCommand(const std::string&) const override { return false; }
  loom::mel::CommandOutcome invoke(const std::string&, const std::vector<loom::mel::CommandArg>&,
                                   const loom::mel::CallContext&) override {
    return {};
  }
};

class Silent : public loom::mel::MessageOutput {
 public:
  void printText(const std::string&) override {}
  void warning(const std::string&) override {}
  void error(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NoCommands commands;
  static Silent silent;
  // A fresh interpreter per text: globals and procedures of one input do not leak into the next.
  loom::mel::Interpreter interpreter;
  interpreter.setCommandHost(&commands);
  interpreter.setOutput(&silent);
  interpreter.setStepBudget(20000);
  interpreter.evaluate(std::string(reinterpret_cast<const char*>(data), size), "fuzz.mel");
  return 0;
}
