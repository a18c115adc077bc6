#pragma once
// Text helpers shared by MString and the layers above (the MEL reader parses numbers with the same rules).

#include <string>
#include <string_view>
#include <vector>

class MString;

namespace loom {

// MString deliberately has no std::string constructor in its public API; the host's layers use these.
MString toMString(const std::string& text);
std::string toStdString(const MString& text);

// True for a byte that starts a UTF-8 character (not a continuation byte).
inline bool isUtf8Lead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }
std::string utf8FromWide(const std::wstring& text);
std::wstring wideFromUtf8(const std::string& text);

// The pieces between separators, empty pieces dropped.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);

// Replaces $NAME and ${NAME} by the environment's values (unset: empty) and a leading ~ by $HOME.
std::string expandEnvironment(std::string_view text);

// Whole-text number readers. Blanks around the number are allowed, nothing else. Integers are decimal with
// an optional sign; reals are decimal with an optional fraction and exponent ("1", "-.5", "2.5e-3").
// "nan", "inf" and hexadecimal are rejected, as are values out of range.
bool parseInteger(std::string_view text, long long& value);
bool parseReal(std::string_view text, double& value);

// Glob matching of a whole text: * any run, ? any one character; with `setsAndEscapes`, also [abc], [a-z],
// [!a-z] or [^a-z] (a set) and \x (the character x). Iterative, in O(pattern x text) at worst, so that no
// pattern can exhaust the stack or take exponential time.
bool globMatch(std::string_view pattern, std::string_view text, bool setsAndEscapes);

}  // namespace loom
