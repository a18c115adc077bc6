#include "core/messages.h"
#include "mel/interpreter_state.h"

namespace loom::mel {

namespace {

// The interpreter's messages go to the host's one sink, where the script editor's decorations are added.
class HostMessageOutput final : public MessageOutput {
public:
    void printText(const std::string& text) override { postMessage(MessageKind::Print, text); }
    void warning(const std::string& message) override { postMessage(MessageKind::Warning, message); }
    void error(const std::string& message) override { postMessage(MessageKind::Error, message); }
};

}  // namespace

MessageOutput& hostMessageOutput() {
    static HostMessageOutput output;
    return output;
}

}  // namespace loom::mel
