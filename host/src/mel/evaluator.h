#pragma once

// Runs parsed MEL. One Evaluator runs one top-level text and the procedures it calls; a command that runs
// MEL again gets an evaluator of its own over the same interpreter state.

#include "mel/ast.h"
#include "mel/interpreter_state.h"

#include <string>
#include <vector>

namespace loom::mel {

// Thrown to stop evaluation; the message has been displayed already (or silenced by catchQuiet).
struct MelError {};
// Thrown to end every text being run, at once and without an error (`quit`); see Interpreter::requestStop.
struct MelStop {};

class Evaluator {
public:
    explicit Evaluator(Interpreter::State& state) : state_(state) {}

    // Runs a script's top-level statements; returns the value of the last statement run.
    Value runScript(const Script& script);

    // Calls a procedure, built-in or command by name with values (function syntax).
    Value callByName(const std::string& name, std::vector<Value> args, int line);

    // Displays "<location><message>" as an error (unless quiet) and stops evaluation.
    [[noreturn]] void raise(const std::string& message);
    // Stops evaluation without a message (the failing command has reported already).
    [[noreturn]] void stopSilently();
    void warn(const std::string& message);

    Interpreter::State& state() { return state_; }
    CallContext context() const;
    int line() const { return line_; }

private:
    enum class Flow { Normal, Break, Continue, Return };

    struct Frame {
        Value* slots;
        const std::string* sourceName;
    };
    class FrameGuard;

    Flow exec(const Node& n);
    Flow execBlock(const Node& n);
    Flow execSwitch(const Node& n);
    Flow execFor(const Node& n);
    Flow execForIn(const Node& n);
    void execDeclarator(const Node& d);

    Value eval(const Node& n);
    Value evalChain(const Node& n);
    Value evalBinary(const Node& n, Value left);
    Value evalAssign(const Node& n, bool wantValue);
    Value evalIncDec(const Node& n);
    Value evalIndex(const Node& n);
    Value evalCatch(const Node& n);
    Value evalVectorLiteral(const Node& n);
    Value evalMatrixLiteral(const Node& n);
    Value evalArrayLiteral(const Node& n);

    // Variables: the storage of a variable node (a local slot or a global).
    Value& variable(const Node& var);
    GlobalVar& globalVariable(const std::string& name, Value::Type type);
    // Stores into a Var, Index or Index2 target.
    void store(const Node& target, Value v);

    // Calls.
    CallTarget resolve(const Node& call);
    Value evalCall(const Node& n);
    Value evalCommand(const Node& n);
    Value callProc(const Proc& proc, std::vector<Value>& args);
    Value callBuiltin(const Builtin& builtin, std::vector<Value>& args, std::vector<Value*>& refs);
    Value invokeCommand(const std::string& name, const std::vector<CommandArg>& args);
    [[noreturn]] void unknownProcedure(const std::string& name);

    Interpreter::State& state_;
    std::vector<Frame> frames_;
    Value returnValue_;
    int line_ = 0;
};

}  // namespace loom::mel
