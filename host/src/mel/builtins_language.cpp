// Built-in procedures that belong to the language itself: output, errors, eval and source, array sizes,
// and the questions about names (exists, whatIs).

#include "mel/evaluator.h"

#include <cstdlib>

namespace loom::mel {

namespace {

// An array prints one element per line, each followed by a newline, the last included: {"a","b"}
// prints "a\nb\n". Anything else prints its string form.
std::string printed(const Value& v) {
    if (!v.isArray()) return v.asString();
    std::string out;
    for (const std::string& s : v.asStringArray()) {
        out += s;
        out += '\n';
    }
    return out;
}

// The message of `error`/`warning`: the last argument; the flags before it (-showLineNumber 1,
// -noContext) only change decoration, which this host keeps fixed.
std::string messageArgument(const BuiltinCall& c) { return c.args.back().asString(); }

// The table allows exactly one argument, so args[0] always exists.
void print(BuiltinCall& c) { c.evaluator.state().out().printText(printed(c.args[0])); }

void error(BuiltinCall& c) { c.evaluator.raise(messageArgument(c)); }

void warning(BuiltinCall& c) { c.evaluator.warn(messageArgument(c)); }

// Arguments are joined by single blanks, and an array contributes its printed form. "a" followed
// by {"x","y"} gives "a x\ny\n".
std::string joinedText(const std::vector<Value>& args) {
    std::string text;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) text += ' ';
        text += args[i].isArray() ? printed(args[i]) : args[i].asString();
    }
    return text;
}

// eval "text" and eval cmd -flag value...: the arguments joined by blanks, run as a text of their own
// (which sees global variables and procedures, not the caller's locals).
void eval(BuiltinCall& c) {
    // The text runs with no locals passed and its value lands in c.result. When the run fails, the
    // caller stops through stopSilently instead of raising a further message.
    if (!c.evaluator.state().run(joinedText(c.args), {}, &c.result)) c.evaluator.stopSilently();
}

void source(BuiltinCall& c) {
    const std::string name = c.args[0].asString();
    Interpreter& interp = c.evaluator.state().self;
    // An empty path means the file was not found.
    const std::string path = interp.findSourceFile(name);
    if (path.empty()) c.evaluator.raise("Cannot find file \"" + name + "\" for source statement.");
    if (!interp.sourceFile(path)) c.evaluator.stopSilently();
}

// A string gives its character count (size("abc") is 3), an array its element count, and any other
// type is an error.
void size(BuiltinCall& c) {
    const Value& v = c.args[0];
    if (v.type() == Value::Type::String)
        c.result = Value(int(v.stringRef().size()));
    else if (v.isArray())
        c.result = Value(int(v.size()));
    else
        c.evaluator.raise(std::string("size: expected a string or an array, not ") + Value::typeName(v.type()));
}

void clear(BuiltinCall& c) {
    // clear works on refs[0], the caller's variable itself, which its table entry's trailing true
    // goes with. The variable is replaced by the zero of its own type, so it stays an array of the
    // same kind.
    Value* target = c.refs[0];
    if (!target || !target->isArray()) c.evaluator.raise("clear: the argument must be an array variable");
    *target = Value::zeroOf(target->type());
    c.result = Value(0);
}

void exists(BuiltinCall& c) {
    const std::string name = c.args[0].asString();
    Interpreter::State& s = c.evaluator.state();
    // True for a global procedure, a built-in, a host command or a script that findScript locates.
    // Variables and local procedures are not looked for.
    const bool found = s.globalProcs.count(name) || BuiltinTable::instance().find(name) ||
                       (s.host && s.host->hasCommand(name)) || !s.self.findScript(name).empty();
    c.result = Value(found);
}

void whatIs(BuiltinCall& c) {
    const std::string name = c.args[0].asString();
    Interpreter::State& s = c.evaluator.state();
    // A leading "$" asks about a global variable only, looked up without the "$". Otherwise the
    // checks run in order: global procedure, command, then script file.
    if (!name.empty() && name[0] == '$') {
        auto g = s.globals.find(name.substr(1));
        c.result = Value(g == s.globals.end() ? std::string("Unknown")
                                              : std::string(Value::typeName(g->second->value.type())) + " variable");
        return;
    }
    auto proc = s.globalProcs.find(name);
    if (proc != s.globalProcs.end()) {
        const std::string& file = proc->second->sourceFile;
        // An empty source file marks a procedure typed at the prompt.
        c.result = Value(file.empty() ? std::string("Mel procedure entered interactively.")
                                      : "Mel procedure found in: " + file);
        return;
    }
    if (BuiltinTable::instance().find(name) || (s.host && s.host->hasCommand(name))) {
        c.result = Value("Command");
        return;
    }
    const std::string script = s.self.findScript(name);
    c.result = Value(script.empty() ? std::string("Unknown") : "Script found in: " + script);
}

void getenvBuiltin(BuiltinCall& c) {
    const char* v = std::getenv(c.args[0].asString().c_str());
    // An unset variable reads as the empty string, the same as one set to "".
    c.result = Value(std::string(v ? v : ""));
}

void putenvBuiltin(BuiltinCall& c) {
    // The third argument 1 overwrites an existing value. The result is true when setenv succeeds.
    c.result = Value(::setenv(c.args[0].asString().c_str(), c.args[1].asString().c_str(), 1) == 0);
}

}  // namespace

// Each entry gives the name, the function and two counts that match each function's argument use,
// -1 standing for no upper count. eval and evalEcho share one function.
void addLanguageBuiltins(BuiltinTable& table) {
    table.add({"print", print, 1, 1});
    table.add({"error", error, 1, -1});
    table.add({"warning", warning, 1, -1});
    table.add({"eval", eval, 1, -1});
    table.add({"evalEcho", eval, 1, -1});
    table.add({"source", source, 1, 1});
    table.add({"size", size, 1, 1});
    table.add({"clear", clear, 1, 1, true});
    table.add({"exists", exists, 1, 1});
    table.add({"whatIs", whatIs, 1, 1});
    table.add({"getenv", getenvBuiltin, 1, 1});
    table.add({"putenv", putenvBuiltin, 2, 2});
}

const BuiltinTable& BuiltinTable::instance() {
    // The table is built once, on first use, from the language, string and math sets.
    static const BuiltinTable table = [] {
        BuiltinTable t;
        addLanguageBuiltins(t);
        addStringBuiltins(t);
        addMathBuiltins(t);
        return t;
    }();
    return table;
}

const Builtin* BuiltinTable::find(const std::string& name) const {
    auto found = byName_.find(name);
    // The pointer refers into the static table's map, so it stays valid for the life of the
    // process.
    return found == byName_.end() ? nullptr : &found->second;
}

}  // namespace loom::mel
