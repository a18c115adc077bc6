#pragma once

// What one interpreter holds between evaluations. Internal to the MEL layer.

#include "mel/ast.h"
#include "mel/command_host.h"
#include "mel/parser.h"

#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace loom::mel {

struct GlobalVar {
    Value value;  // its type is the declared type
};

class Evaluator;

// The arguments and result of a built-in procedure call.
struct BuiltinCall {
    Evaluator& evaluator;
    std::vector<Value>& args;
    std::vector<Value*>& refs;  // refs[i]: the variable passed as argument i, for built-ins that write to it
    Value& result;
};

struct Builtin {
    const char* name;
    void (*fn)(BuiltinCall& call);
    int minArgs;
    int maxArgs;             // -1: any number
    bool wantsRefs = false;  // writes to a variable argument (clear, tokenize)
};

// The table of built-in procedures, filled by each built-in family.
class BuiltinTable {
public:
    static const BuiltinTable& instance();
    const Builtin* find(const std::string& name) const;
    void add(const Builtin& builtin) { byName_[builtin.name] = builtin; }

private:
    std::unordered_map<std::string, Builtin> byName_;
};

void addLanguageBuiltins(BuiltinTable& table);
void addStringBuiltins(BuiltinTable& table);
void addMathBuiltins(BuiltinTable& table);

// The message sink the interpreter writes to when no test output is set.
MessageOutput& hostMessageOutput();

struct Interpreter::State {
    explicit State(Interpreter& owner) : self(owner) {}

    Interpreter& self;
    CommandHost* host = nullptr;
    MessageOutput* output = nullptr;
    std::vector<std::string> scriptPath;

    std::unordered_map<std::string, std::unique_ptr<GlobalVar>> globals;
    std::unordered_map<std::string, std::shared_ptr<Proc>> globalProcs;
    unsigned procGeneration = 1;  // bumped whenever a global procedure is (re)defined

    std::unordered_map<std::string, std::shared_ptr<Script>> parseCache;
    std::vector<std::shared_ptr<Script>> retained;  // scripts that define procedures stay alive

    int depth = 0;       // nested procedure calls and evaluations, against runaway recursion
    int runDepth = 0;    // texts and procedure calls being run from outside, one inside another
    bool stopping = false;  // every text being run ends at its next statement (requestStop)
    int quietDepth = 0;  // > 0 inside catchQuiet
    long long stepBudget = 0;  // statements one outermost text may run; 0: no limit
    long long stepsLeft = 0;
    std::mt19937 random{12345u};

    MessageOutput& out() { return output ? *output : hostMessageOutput(); }
    // Parses (or finds in the cache) a text; null and an error displayed when it is not valid MEL.
    std::shared_ptr<Script> parse(const std::string& text, const std::string& sourceName);
    std::shared_ptr<Script> parsePrompt(const std::string& text);
    // Makes a parsed script's global procedures visible.
    void defineProcs(const std::shared_ptr<Script>& script);
    // Runs a text in a fresh top-level scope (at the prompt: the global scope, see parsePromptText).
    bool run(const std::string& text, const std::string& sourceName, Value* result, bool prompt = false);
};

}  // namespace loom::mel
