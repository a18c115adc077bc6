/*
 * Parses MEL text into scripts, registers their global procedures, and runs whole texts or single
 * procedure calls, each with a fresh Evaluator over the one shared State. State::run and callProc
 * both count nesting with RunScope, so a stop requested by `quit` lasts until the outermost run
 * ends. Both treat MelError as failure, MelStop as success, and any other std::exception as a
 * reported failure that leaves the host running. Script lookup resolves names against the script
 * path and adds ".mel" when a name has no extension. Globals are read and written by name, with or
 * without a leading '$'.
 */
#include "mel/evaluator.h"
#include "mel/interpreter_state.h"
#include "mel/operators.h"
#include "mel/parser.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace loom::mel {

namespace {

// Past this many distinct texts the cache starts again, so that generated command lines cannot grow it
// without bound.
constexpr std::size_t kParseCacheLimit = 4096;
// Texts longer than this are parsed each time they run.
constexpr std::size_t kParseCacheTextLimit = 64 * 1024;

// Only an existing regular file counts; directories and paths that stat cannot reach give false.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A dot counts only after the last slash. For example, in "tools.d/run" the dot is at index 5 and
// the slash at 7, so the name has no extension.
bool hasExtension(const std::string& name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// Strips a single leading '$', so "$count" and "count" name the same global.
std::string bareName(const std::string& name) { return !name.empty() && name[0] == '$' ? name.substr(1) : name; }

// Counts the runs in progress; when the outermost ends, a requested stop has done its work.
class RunScope {
public:
    explicit RunScope(Interpreter::State& state) : state_(state) { ++state_.runDepth; }
    ~RunScope() {
        // Only the outermost run clears the flag. Nested runs that end earlier leave it set, so
        // every enclosing text keeps stopping.
        if (--state_.runDepth == 0) state_.stopping = false;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    Interpreter::State& state_;
};

}  // namespace

// --- state -------------------------------------------------------------------------------------------

std::shared_ptr<Script> Interpreter::State::parse(const std::string& text, const std::string& sourceName) {
    // A large text (a scene file, a long script) is run once; keeping it as a key would only double it.
    const bool cached = text.size() <= kParseCacheTextLimit;
    // The source name is part of the key because the parsed script records it. The same text from
    // two files is therefore cached twice.
    std::string key;
    if (cached) {
        key.reserve(sourceName.size() + 1 + text.size());
        key += sourceName;
        key += '\n';
        key += text;
        auto found = parseCache.find(key);
        if (found != parseCache.end()) return found->second;
    }
    // A failed parse is never cached, so a text with a syntax error reports again every time it
    // runs.
    ParseError error;
    std::shared_ptr<Script> script = parseScript(text, sourceName, error);
    if (!script) {
        if (quietDepth == 0) {
            CallContext where;
            where.sourceName = sourceName;
            where.line = error.line;
            out().error(where.location() + error.message);
        }
        return nullptr;
    }
    if (!cached) return script;
    // When the cache is full it is emptied, not trimmed. The 4097th distinct text clears all 4096
    // entries and then becomes the only entry.
    if (parseCache.size() >= kParseCacheLimit) parseCache.clear();
    parseCache.emplace(std::move(key), script);
    return script;
}

void Interpreter::State::defineProcs(const std::shared_ptr<Script>& script) {
    if (script->procs.empty()) return;
    // A script that defines procedures is kept in `retained` once, so its procedures outlive a
    // cache clear. The flag stops duplicates when the same cached script runs again.
    if (!script->retained) {
        script->retained = true;
        retained.push_back(script);
    }
    for (const auto& proc : script->procs) {
        if (!proc->isGlobal) continue;
        auto& slot = globalProcs[proc->name];
        // procGeneration grows only when a name is bound to a different proc. Rerunning the same
        // cached script leaves it unchanged.
        if (slot != proc) {
            slot = proc;
            ++procGeneration;
        }
    }
}

std::shared_ptr<Script> Interpreter::State::parsePrompt(const std::string& text) {
    // Not cached: what a name means depends on the globals declared so far.
    const GlobalLookup knownGlobal = [this](const std::string& name, Value::Type& type) {
        auto found = globals.find(name);
        if (found == globals.end()) return false;
        type = found->second->value.type();
        return true;
    };
    ParseError error;
    std::shared_ptr<Script> script = parsePromptText(text, knownGlobal, error);
    if (!script && quietDepth == 0) {
        CallContext where;
        where.line = error.line;
        out().error(where.location() + error.message);
    }
    return script;
}

bool Interpreter::State::run(const std::string& text, const std::string& sourceName, Value* result, bool prompt) {
    // A text started while a stop is pending is skipped and counts as a success.
    if (stopping) return true;
    // Only a top-level run refills the statement budget; nested runs share what is left.
    if (depth == 0) stepsLeft = stepBudget;
    RunScope running(*this);
    std::shared_ptr<Script> script = prompt ? parsePrompt(text) : parse(text, sourceName);
    if (!script) return false;
    defineProcs(script);
    Evaluator evaluator(*this);
    try {
        Value last = evaluator.runScript(*script);
        if (result) *result = std::move(last);
        return true;
    } catch (const MelError&) {
        return false;
    } catch (const MelStop&) {
        return true;
    } catch (const std::exception& e) {
        // Out of memory and the like: the text fails, the host goes on.
        out().error((sourceName.empty() ? std::string() : "file: " + sourceName + ": ") + e.what());
        return false;
    }
}

// --- Interpreter -------------------------------------------------------------------------------------

Interpreter::Interpreter() : state_(std::make_unique<State>(*this)) {}
Interpreter::~Interpreter() = default;

void Interpreter::setStepBudget(long long statements) { state_->stepBudget = statements; }

void Interpreter::setCommandHost(CommandHost* host) { state_->host = host; }
CommandHost* Interpreter::commandHost() const { return state_->host; }
void Interpreter::setOutput(MessageOutput* output) { state_->output = output; }

bool Interpreter::evaluate(const std::string& text, const std::string& sourceName, Value* result) {
    return state_->run(text, sourceName, result);
}

bool Interpreter::evaluatePrompt(const std::string& text, Value* result) {
    return state_->run(text, {}, result, true);
}

void Interpreter::requestStop() {
    // Has no effect when nothing is running, so a stop requested while idle does not cancel the
    // next run.
    if (state_->runDepth > 0) state_->stopping = true;
}

void Interpreter::setScriptPath(std::vector<std::string> directories) { state_->scriptPath = std::move(directories); }
const std::vector<std::string>& Interpreter::scriptPath() const { return state_->scriptPath; }

// A name with a slash is checked as given. Any other name is tried in each script-path directory
// in order, and the first match wins. Without an extension only the ".mel" form is tried, so
// "tools" in "/s" finds "/s/tools.mel".
std::string Interpreter::findScript(const std::string& name) const {
    if (name.empty()) return {};
    const bool withExtension = hasExtension(name);
    if (name.find('/') != std::string::npos) {
        if (isRegularFile(name)) return name;
        if (!withExtension && isRegularFile(name + ".mel")) return name + ".mel";
        return {};
    }
    for (const std::string& dir : state_->scriptPath) {
        // An empty directory entry leaves the name relative to the working directory.
        const std::string base = dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
        if (withExtension && isRegularFile(base)) return base;
        if (!withExtension && isRegularFile(base + ".mel")) return base + ".mel";
    }
    return {};
}

std::string Interpreter::findSourceFile(const std::string& name) const {
    if (name.empty()) return {};
    // The name is tried as a path first, so a file in the working directory wins over one on the
    // script path.
    if (isRegularFile(name)) return name;
    if (!hasExtension(name) && isRegularFile(name + ".mel")) return name + ".mel";
    return findScript(name);
}

bool Interpreter::sourceFile(const std::string& nameOrPath) {
    const std::string path = findSourceFile(nameOrPath);
    std::ifstream in;
    if (!path.empty()) in.open(path, std::ios::binary);
    if (path.empty() || !in) {
        if (state_->quietDepth == 0) state_->out().error("Cannot find file \"" + nameOrPath + "\" for source statement.");
        return false;
    }
    std::string text;
    // The whole file is read in one go. gcount then trims the string if fewer bytes arrived than
    // tellg reported.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        text.resize(static_cast<std::size_t>(size));
        in.read(text.data(), size);
        text.resize(static_cast<std::size_t>(in.gcount()));
    }
    // The resolved path becomes the source name, so errors and defined procedures point to the
    // file actually read.
    return state_->run(text, path, nullptr);
}

bool Interpreter::procExists(const std::string& name) const { return state_->globalProcs.count(name) != 0; }

std::string Interpreter::procSourceFile(const std::string& name) const {
    auto found = state_->globalProcs.find(name);
    return found == state_->globalProcs.end() ? std::string() : found->second->sourceFile;
}

bool Interpreter::isBuiltin(const std::string& name) const { return BuiltinTable::instance().find(name) != nullptr; }

bool Interpreter::callProc(const std::string& name, const std::vector<Value>& args, Value* result) {
    // Unlike run, this does not refill the step budget before calling.
    if (state_->stopping) return true;
    RunScope running(*state_);
    Evaluator evaluator(*state_);
    try {
        Value v = evaluator.callByName(name, args, 0);
        if (result) *result = std::move(v);
        return true;
    } catch (const MelError&) {
        return false;
    } catch (const MelStop&) {
        return true;
    } catch (const std::exception& e) {
        state_->out().error(name + ": " + e.what());
        return false;
    }
}

bool Interpreter::hasGlobal(const std::string& name) const { return state_->globals.count(bareName(name)) != 0; }

bool Interpreter::getGlobal(const std::string& name, Value& value) const {
    auto found = state_->globals.find(bareName(name));
    if (found == state_->globals.end()) return false;
    value = found->second->value;
    return true;
}

bool Interpreter::setGlobal(const std::string& name, const Value& value) {
    // A None value is refused before the map lookup, which would otherwise create an empty slot.
    if (value.isNone()) return false;
    auto& slot = state_->globals[bareName(name)];
    // A new global takes the value's type as it is.
    if (!slot) {
        slot = std::make_unique<GlobalVar>();
        slot->value = value;
        return true;
    }
    std::string error;
    Value converted;
    // An existing global keeps its type. If the value cannot be converted to that type, the global
    // is left unchanged and false is returned.
    if (!convertForType(value, slot->value.type(), converted, error)) return false;
    slot->value = std::move(converted);
    return true;
}

std::size_t Interpreter::cachedParseCount() const { return state_->parseCache.size(); }
void Interpreter::clearParseCache() { state_->parseCache.clear(); }

}  // namespace loom::mel
