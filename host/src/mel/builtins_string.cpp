// Built-in procedures on strings and string arrays.

#include "mel/evaluator.h"

#include "core/text_utils.h"

#include <re2/re2.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>

namespace loom::mel {

namespace {

// Reads argument i through Value::asString, so a number or vector argument arrives in its string
// form instead of raising.
std::string str(const BuiltinCall& c, std::size_t i) { return c.args[i].asString(); }

// Unlike str, refuses a scalar: the message names the builtin and the 1-based position, so index 1
// is reported as "argument 2". raise throws, so the return runs only for arrays, of any element
// type.
std::vector<std::string> strings(BuiltinCall& c, std::size_t i, const char* who) {
    if (!c.args[i].isArray()) c.evaluator.raise(std::string(who) + ": argument " + std::to_string(i + 1) + " must be an array");
    return c.args[i].asStringArray();
}

// MEL's regular expressions (. * + ? ^ $ [] and groups) are a subset of RE2's. RE2 matches in time linear
// in the text without recursing on it, so no pattern or text can hang the host or overflow its stack.
// Bytes are matched as they are (Latin-1), as the text holds them.
std::unique_ptr<RE2> compile(BuiltinCall& c, const std::string& pattern, const char* who) {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    // Pattern errors are reported through the evaluator's raise below rather than through RE2's
    // own log.
    options.set_log_errors(false);
    auto re = std::make_unique<RE2>(pattern, options);
    // raise throws MelError, so a caller never receives a pattern that failed to compile.
    if (!re->ok()) c.evaluator.raise(std::string(who) + ": bad regular expression \"" + pattern + "\"");
    return re;
}

// The first match of the expression in the text, or false.
bool firstMatch(const RE2& re, const std::string& text, re2::StringPiece& found) {
    // Asks for one submatch, group 0, which is the whole match. found points into text, so text
    // must outlive found, and callers compute offsets against text.data().
    return re.Match(text, 0, text.size(), RE2::UNANCHORED, &found, 1);
}

// Each separator character ends the current token, and empty tokens are never pushed: "a,,b" split
// on "," gives {"a", "b"}, and ",," gives an empty list.
std::vector<std::string> splitOnAny(const std::string& text, const std::string& separators) {
    std::vector<std::string> out;
    std::string current;
    for (char ch : text) {
        if (separators.find(ch) != std::string::npos) {
            // A moved-from string is valid but unspecified, so clear() makes it empty before the
            // next token is built.
            if (!current.empty()) out.push_back(std::move(current));
            current.clear();
        } else {
            current += ch;
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

// tokenize(text, $buffer) splits on blanks; tokenize(text, separators, $buffer) on any of the separator
// characters. Empty tokens are dropped. Returns the number of tokens.
void tokenize(BuiltinCall& c) {
    // evalCall and evalCommand record a non-null address only for an argument written as a plain
    // variable, so a literal or expression in the last position raises here.
    Value* buffer = c.refs.back();
    if (!buffer || buffer->type() != Value::Type::StringArray)
        c.evaluator.raise("tokenize: the last argument must be a string array variable");
    // With two arguments the separators are space, tab, newline and carriage return. An explicitly
    // empty separator string falls back to a single space.
    const std::string separators = c.args.size() == 3 ? str(c, 1) : std::string(" \t\n\r");
    std::vector<std::string> tokens = splitOnAny(str(c, 0), separators.empty() ? std::string(" ") : separators);
    // The count is the result. The buffer is overwritten even when no token was found, which
    // leaves it empty.
    c.result = Value(int(tokens.size()));
    *buffer = Value(std::move(tokens));
}

// Splits on any character of the second argument, dropping empty pieces. An empty separator string
// yields the whole text as one element, or no element when the text is empty.
void stringToStringArray(BuiltinCall& c) { c.result = Value(splitOnAny(str(c, 0), str(c, 1))); }

// substitute(regex, text, replacement): the first match replaced by the replacement, taken literally.
void substitute(BuiltinCall& c) {
    const std::unique_ptr<RE2> re = compile(c, str(c, 0), "substitute");
    const std::string text = str(c, 1);
    re2::StringPiece found;
    if (!firstMatch(*re, text, found)) {
        c.result = Value(text);
        return;
    }
    // Offset of the match, taken as a pointer difference inside text. Pattern "b+" on "abbc" gives
    // start 1 and size 2, so the result is "a" + replacement + "c".
    const std::size_t start = static_cast<std::size_t>(found.data() - text.data());
    // The replacement is inserted as written; no group references are expanded.
    c.result = Value(text.substr(0, start) + str(c, 2) + text.substr(start + found.size()));
}

// substituteAllString(text, find, replacement): every occurrence of plain text.
void substituteAllString(BuiltinCall& c) {
    std::string text = str(c, 0);
    const std::string find = str(c, 1);
    const std::string replacement = str(c, 2);
    // An empty search string would match at every position without advancing, so the text is
    // returned unchanged.
    if (find.empty()) {
        c.result = Value(text);
        return;
    }
    std::string out;
    std::size_t from = 0;
    // Occurrences do not overlap, because the next search starts past the whole previous match.
    // "aa" in "aaa" is replaced once, leaving the last "a".
    for (std::size_t at = text.find(find); at != std::string::npos; at = text.find(find, from)) {
        out.append(text, from, at - from);
        out += replacement;
        from = at + find.size();
    }
    // Appends what follows the last occurrence, or the whole text when there was none.
    out.append(text, from, std::string::npos);
    c.result = Value(std::move(out));
}

void match(BuiltinCall& c) {
    const std::unique_ptr<RE2> re = compile(c, str(c, 0), "match");
    const std::string text = str(c, 1);
    re2::StringPiece found;
    // An empty match and no match both give an empty string, so the result cannot tell them apart.
    c.result = Value(firstMatch(*re, text, found) ? std::string(found.data(), found.size()) : std::string());
}

// gmatch(text, pattern): glob matching with sets and escapes.
void gmatch(BuiltinCall& c) { c.result = Value(globMatch(str(c, 1), str(c, 0), true)); }

void startsWith(BuiltinCall& c) {
    const std::string s = str(c, 0), prefix = str(c, 1);
    c.result = Value(s.compare(0, prefix.size(), prefix) == 0 && s.size() >= prefix.size());
}

void endsWith(BuiltinCall& c) {
    const std::string s = str(c, 0), suffix = str(c, 1);
    // The size test runs first so that s.size() - suffix.size() cannot wrap around as an unsigned
    // value.
    c.result = Value(s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0);
}

void strcmpBuiltin(BuiltinCall& c) {
    const int cmp = str(c, 0).compare(str(c, 1));
    // Folds std::string::compare into exactly -1, 0 or 1. The comparison is bytewise, so "B" sorts
    // before "a".
    c.result = Value(cmp < 0 ? -1 : cmp > 0 ? 1 : 0);
}

void toupperBuiltin(BuiltinCall& c) {
    std::string s = str(c, 0);
    // The cast keeps bytes above 127 out of the negative range that std::toupper does not accept.
    // The mapping follows the current C locale.
    for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    c.result = Value(std::move(s));
}

void tolowerBuiltin(BuiltinCall& c) {
    std::string s = str(c, 0);
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    c.result = Value(std::move(s));
}

void capitalizeString(BuiltinCall& c) {
    std::string s = str(c, 0);
    // Only the first byte changes, so "hELLO" becomes "HELLO" and "élan" keeps its first byte
    // under the plain C locale.
    if (!s.empty()) s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
    c.result = Value(std::move(s));
}

void strip(BuiltinCall& c) {
    const std::string s = str(c, 0);
    // Only space, tab, newline and carriage return are trimmed, and only from the two ends; inner
    // blanks stay.
    const auto first = s.find_first_not_of(" \t\n\r");
    // Empty or all-blank text has no non-blank character, so the result is empty.
    if (first == std::string::npos) {
        c.result = Value(std::string());
        return;
    }
    const auto last = s.find_last_not_of(" \t\n\r");
    c.result = Value(s.substr(first, last - first + 1));
}

// substring(text, start, end): characters start..end, counted from 1, both included; an end past the
// text stops at its end.
void substring(BuiltinCall& c) {
    const std::string s = str(c, 0);
    const int start = c.args[1].asInt();
    int end = c.args[2].asInt();
    if (start < 1 || end < start) c.evaluator.raise("substring: the range " + std::to_string(start) + ".." + std::to_string(end) + " is not valid");
    // Clamps end to the text: "hello" with 2..10 gives end 5 and the result "ello".
    if (end > int(s.size())) end = int(s.size());
    // After clamping, start can exceed end, as with 7..9 on "hello". That case yields "" instead
    // of calling substr with an out-of-range position.
    c.result = Value(start > end ? std::string() : s.substr(std::size_t(start - 1), std::size_t(end - start + 1)));
}

void stringArrayToString(BuiltinCall& c) {
    const std::vector<std::string> items = strings(c, 0, "stringArrayToString");
    const std::string separator = str(c, 1);
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes only between items: {"a", "b"} with "," gives "a,b", and an empty
        // array gives "".
        if (i) out += separator;
        out += items[i];
    }
    c.result = Value(std::move(out));
}

void stringArrayContains(BuiltinCall& c) {
    const std::string item = str(c, 0);
    const std::vector<std::string> items = strings(c, 1, "stringArrayContains");
    // Exact, case-sensitive comparison of whole elements.
    c.result = Value(std::find(items.begin(), items.end(), item) != items.end());
}

void stringArrayCount(BuiltinCall& c) {
    const std::string item = str(c, 0);
    const std::vector<std::string> items = strings(c, 1, "stringArrayCount");
    c.result = Value(int(std::count(items.begin(), items.end(), item)));
}

// stringArrayRemove(toRemove[], list[]): the list without any of the items to remove.
void stringArrayRemove(BuiltinCall& c) {
    const std::vector<std::string> remove = strings(c, 0, "stringArrayRemove");
    std::vector<std::string> items = strings(c, 1, "stringArrayRemove");
    // A hash set makes each test constant time on average. Every copy of a removed string goes,
    // and the remaining items keep their order.
    const std::unordered_set<std::string> gone(remove.begin(), remove.end());
    items.erase(std::remove_if(items.begin(), items.end(), [&](const std::string& s) { return gone.count(s) > 0; }),
                items.end());
    c.result = Value(std::move(items));
}

void stringArrayRemoveDuplicates(BuiltinCall& c) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    for (std::string& s : strings(c, 0, "stringArrayRemoveDuplicates"))
        if (seen.insert(s).second) out.push_back(std::move(s));
    c.result = Value(std::move(out));
}

void sort(BuiltinCall& c) {
    // Sorts a copy and returns it as the result; the argument's variable is left unchanged. The
    // order is ascending by operator<, which is bytewise for strings.
    Value v = c.args[0];
    switch (v.type()) {
    case Value::Type::IntArray: std::sort(v.intsRef().begin(), v.intsRef().end()); break;
    case Value::Type::FloatArray: std::sort(v.floatsRef().begin(), v.floatsRef().end()); break;
    case Value::Type::StringArray: std::sort(v.stringsRef().begin(), v.stringsRef().end()); break;
    // Vector arrays and scalars raise here, so c.result is set only for the three sortable array
    // types.
    default: c.evaluator.raise("sort: expected an int, float or string array");
    }
    c.result = std::move(v);
}

}  // namespace

// callBuiltin checks the two counts as the minimum and maximum number of arguments. tokenize is
// the only entry that sets a fifth field, and it is the only builtin here that reads refs.
void addStringBuiltins(BuiltinTable& table) {
    table.add({"tokenize", tokenize, 2, 3, true});
    table.add({"stringToStringArray", stringToStringArray, 2, 2});
    table.add({"substitute", substitute, 3, 3});
    table.add({"substituteAllString", substituteAllString, 3, 3});
    table.add({"match", match, 2, 2});
    table.add({"gmatch", gmatch, 2, 2});
    table.add({"startsWith", startsWith, 2, 2});
    table.add({"endsWith", endsWith, 2, 2});
    table.add({"strcmp", strcmpBuiltin, 2, 2});
    table.add({"toupper", toupperBuiltin, 1, 1});
    table.add({"tolower", tolowerBuiltin, 1, 1});
    table.add({"capitalizeString", capitalizeString, 1, 1});
    table.add({"strip", strip, 1, 1});
    table.add({"substring", substring, 3, 3});
    table.add({"stringArrayToString", stringArrayToString, 2, 2});
    table.add({"stringArrayContains", stringArrayContains, 2, 2});
    table.add({"stringArrayCount", stringArrayCount, 2, 2});
    table.add({"stringArrayRemove", stringArrayRemove, 2, 2});
    table.add({"stringArrayRemoveDuplicates", stringArrayRemoveDuplicates, 1, 1});
    table.add({"sort", sort, 1, 1});
}

}  // namespace loom::mel
