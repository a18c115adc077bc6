#pragma once

// A MEL interpreter with its output captured and a scripted stand-in for the command layer.

#include "mel/command_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace loom::mel {

// Readable values in failure messages.
inline void PrintTo(const Value& v, std::ostream* os) {
    *os << Value::typeName(v.type()) << ":";
    if (v.isArray()) {
        for (const std::string& s : v.asStringArray()) *os << " [" << s << "]";
    } else {
        *os << v.asString();
    }
}

}  // namespace loom::mel

namespace loom::mel::testing {

// Collects what the interpreter prints, warns and reports.
class CapturedOutput final : public MessageOutput {
public:
    void printText(const std::string& text) override { printed += text; }
    void warning(const std::string& message) override { warnings.push_back(message); }
    void error(const std::string& message) override { errors.push_back(message); }

    std::string printed;
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
};

// One command call as the host saw it, written back as text: flags as "-name", words as written,
// other values as <type:text>, so that a test can compare a whole call in one string.
std::string describeCall(const std::string& name, const std::vector<CommandArg>& args);

// Commands answer from handlers set by the test; every call is recorded.
class FakeCommandHost final : public CommandHost {
public:
    using Handler = std::function<CommandOutcome(const std::vector<CommandArg>&, const CallContext&)>;

    void add(const std::string& name, Handler handler) { handlers_[name] = std::move(handler); }
    // A command that records its call and returns `result`.
    void addReturning(const std::string& name, Value result) {
        add(name, [result](const std::vector<CommandArg>&, const CallContext&) { return CommandOutcome::success(result); });
    }
    bool hasCommand(const std::string& name) const override { return handlers_.count(name) != 0; }
    CommandOutcome invoke(const std::string& name, const std::vector<CommandArg>& args,
                          const CallContext& context) override {
        calls.push_back(describeCall(name, args));
        contexts.push_back(context);
        return handlers_.at(name)(args, context);
    }

    std::vector<std::string> calls;
    std::vector<CallContext> contexts;

private:
    std::map<std::string, Handler> handlers_;
};

// Names parameterised cases after their `name` field.
struct CaseName {
    template <typename Info>
    std::string operator()(const Info& param) const {
        return param.param.name;
    }
};

class MelTest : public ::testing::Test {
protected:
    MelTest() {
        interp.setOutput(&out);
        interp.setCommandHost(&host);
    }

    // Runs the text and returns what it printed; a failure is reported with the errors it gave.
    std::string run(const std::string& text) {
        out.printed.clear();
        EXPECT_TRUE(interp.evaluate(text)) << text << "\nerrors: " << joinedErrors();
        return out.printed;
    }

    std::string joinedErrors() const {
        std::string all;
        for (const auto& e : out.errors) all += e + "\n";
        return all;
    }

    CapturedOutput out;
    FakeCommandHost host;
    Interpreter interp;
};

}  // namespace loom::mel::testing
