// The interpreter's speed on a loop that calls a procedure and builds strings, side by side with the same
// loop in tclsh, and the worth of the parse cache for repeated command text.

#include "mel/command_host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using loom::mel::CallContext;
using loom::mel::CommandArg;
using loom::mel::CommandHost;
using loom::mel::CommandOutcome;
using loom::mel::Interpreter;
using loom::mel::MessageOutput;
using loom::mel::Value;

constexpr int kIterations = 100000;

// Each pass builds 100,000 strings through a procedure call and sums their lengths.
const char* const kMelLoop = R"(
global proc string label(int $i) { return ("item_" + $i); }
global proc int benchLoop(int $n)
{
    int $total = 0;
    string $s;
    for ($i = 0; $i < $n; $i++) {
        $s = label($i) + "/" + ($i % 7);
        $total += size($s);
    }
    return $total;
}
)";

const char* const kTclLoop = R"(
proc label {i} { return "item_$i" }
proc benchLoop {n} {
    set total 0
    for {set i 0} {$i < $n} {incr i} {
        set s "[label $i]/[expr {$i % 7}]"
        incr total [string length $s]
    }
    return $total
}
)";

class SilentOutput final : public MessageOutput {
public:
    void printText(const std::string&) override {}
    void warning(const std::string&) override {}
    void error(const std::string& m) override { std::fprintf(stderr, "MEL error: %s\n", m.c_str()); }
};

class NullHost final : public CommandHost {
public:
    bool hasCommand(const std::string& name) const override { return name == "select"; }
    CommandOutcome invoke(const std::string&, const std::vector<CommandArg>& args, const CallContext&) override {
        return CommandOutcome::success(Value(int(args.size())));
    }
};

void BM_MelProcLoop(benchmark::State& state) {
    SilentOutput out;
    Interpreter interp;
    interp.setOutput(&out);
    if (!interp.evaluate(kMelLoop)) {
        state.SkipWithError("the MEL loop does not parse");
        return;
    }
    Value total;
    for (auto _ : state) {
        if (!interp.callProc("benchLoop", {Value(kIterations)}, &total)) {
            state.SkipWithError("the MEL loop failed");
            return;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["total"] = total.asFloat();
}
BENCHMARK(BM_MelProcLoop)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same loop in tclsh, timed inside Tcl so that starting the interpreter does not count: each pass runs
// tclsh once, which times several runs of the loop and reports the best.
void BM_TclProcLoop(benchmark::State& state) {
    const std::string script = std::string(kTclLoop) +
                               "set best 1e18\n"
                               "for {set r 0} {$r < 5} {incr r} {\n"
                               "  set t [clock microseconds]\n"
                               "  set total [benchLoop " + std::to_string(kIterations) + "]\n"
                               "  set e [expr {[clock microseconds] - $t}]\n"
                               "  if {$e < $best} { set best $e }\n"
                               "}\n"
                               "puts \"$best $total\"\n";
    const std::string path = "/tmp/loom_mel_bench_loop.tcl";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(script.c_str(), f);
        std::fclose(f);
    } else {
        state.SkipWithError("cannot write the Tcl script");
        return;
    }
    double total = 0;
    for (auto _ : state) {
        FILE* p = ::popen(("tclsh " + path).c_str(), "r");
        double micros = 0;
        if (!p || std::fscanf(p, "%lf %lf", &micros, &total) != 2) {
            if (p) ::pclose(p);
            state.SkipWithError("tclsh did not run");
            return;
        }
        ::pclose(p);
        state.SetIterationTime(micros / 1e6);
    }
    state.counters["total"] = total;
    std::remove(path.c_str());
}
BENCHMARK(BM_TclProcLoop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A command line run again and again, as executeCommand does from a tool: with the parse cache, and with
// the cache emptied before each run (parsing every time).
void BM_RepeatedCommandText(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    SilentOutput out;
    NullHost host;
    Interpreter interp;
    interp.setOutput(&out);
    interp.setCommandHost(&host);
    const std::string text = "select -r \"pCube1.vtx[12]\" -add pCube1.e[3:7] -tgl |grp|pSphere1.f[0] ;";
    Value result;
    for (auto _ : state) {
        if (!cached) interp.clearParseCache();
        interp.evaluate(text, {}, &result);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_RepeatedCommandText)->Arg(1)->Arg(0)->ArgName("cached");

}  // namespace
