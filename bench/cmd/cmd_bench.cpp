// Dispatch of a simple host command, side by side: the whole executeCommand path (log, MEL, dispatch,
// argument check, command object, result), the dispatcher alone with arguments already split, and a
// plug-in style command that builds its own MArgDatabase.

#include <benchmark/benchmark.h>

#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MPxCommand.h>

#include "cmd/dispatcher.h"
#include "cmd/host_state.h"
#include "core/messages.h"

namespace {

class EchoIntCommand : public MPxCommand {
 public:
  static void* creator() { return new EchoIntCommand; }
  static MSyntax newSyntax() {
    MSyntax syntax;
    syntax.addFlag("v", "value", MSyntax::kLong);
    return syntax;
  }
  MStatus doIt(const MArgList& args) override {
    MStatus status;
    const MArgDatabase db(syntax(), args, &status);
    if (!status) return status;
    setResult(db.flagArgumentInt("v", 0));
    return MS::kSuccess;
  }
};

void freshState() {
  loom::resetHostState();
  loom::setMessagesPrinted(false);
  loom::cmd::registerCommand("benchEcho", EchoIntCommand::creator, EchoIntCommand::newSyntax);
  MGlobal::executeCommand("optionVar -iv benchVar 3");
}

void BM_ExecuteCommandHostQuery(benchmark::State& state) {
  freshState();
  const MString text("optionVar -q benchVar");
  int value = 0;
  for (auto _ : state) {
    MGlobal::executeCommand(text, value);
    benchmark::DoNotOptimize(value);
  }
  // The command log grows by one entry per run; keep the benchmark's memory flat between repetitions.
  loom::cmd::commandLog().clear();
}
BENCHMARK(BM_ExecuteCommandHostQuery);

void BM_ExecuteCommandPluginStyle(benchmark::State& state) {
  freshState();
  const MString text("benchEcho -v 5");
  int value = 0;
  for (auto _ : state) {
    MGlobal::executeCommand(text, value);
    benchmark::DoNotOptimize(value);
  }
  loom::cmd::commandLog().clear();
}
BENCHMARK(BM_ExecuteCommandPluginStyle);

void BM_DispatchWithoutMel(benchmark::State& state) {
  freshState();
  loom::cmd::Dispatcher& dispatcher = loom::cmd::hostState().dispatcher();
  const std::vector<loom::mel::CommandArg> args = {loom::mel::CommandArg::makeFlag("q"),
                                                   loom::mel::CommandArg::makeValue(loom::mel::Value("benchVar"))};
  const loom::mel::CallContext context;
  for (auto _ : state) {
    loom::mel::CommandOutcome outcome = dispatcher.invoke("optionVar", args, context);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_DispatchWithoutMel);

}  // namespace
