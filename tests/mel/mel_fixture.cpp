/*
 * Renders one command call as a single line of text so that a test can compare a whole call, name
 * and arguments, against one expected string.
 */
#include "mel_fixture.h"

namespace loom::mel::testing {

// Each argument is preceded by a space, so a call with no arguments comes back as just the name.
std::string describeCall(const std::string& name, const std::vector<CommandArg>& args) {
    std::string out = name;
    for (const CommandArg& a : args) {
        out += ' ';
        // Flags become "-name"; an argument with non-empty text keeps that spelling followed by
        // its type name in angle brackets; array values list their items joined by commas inside
        // <type:...>, and any other value shows its string form the same way.
        if (a.isFlag())
            out += "-" + a.flag;
        else if (!a.text.empty())
            out += a.text + "<" + Value::typeName(a.value.type()) + ">";
        else if (a.value.isArray()) {
            std::string items;
            for (const std::string& s : a.value.asStringArray()) items += (items.empty() ? "" : ",") + s;
            out += std::string("<") + Value::typeName(a.value.type()) + ":" + items + ">";
        } else
            out += std::string("<") + Value::typeName(a.value.type()) + ":" + a.value.asString() + ">";
    }
    return out;
}

}  // namespace loom::mel::testing
