/*
 * Converts between MString, std::string and wide text, and splits, case-folds and expands
 * environment variables. It also reads whole-text numbers and matches globs. The number readers
 * trim blanks, check the exact accepted form, and only then hand the text to std::from_chars,
 * which alone would accept a leading part of the text. The glob matcher keeps one backtrack point,
 * the last star, instead of recursing.
 */
#include "core/text_utils.h"

#include <maya/MString.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace loom {
namespace {

// Exactly the six ASCII blanks, tested directly, so the result does not depend on the locale.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// Whether text is [sign] (digits [. digits] | . digits) [(e|E) [sign] digits], nothing more.
bool isDecimalReal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t wholeEnd = skipDigits(text, at);
  bool digits = wholeEnd > at;
  at = wholeEnd;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionEnd = skipDigits(text, at + 1);
    digits = digits || fractionEnd > at + 1;
    at = fractionEnd;
  }
  // A lone sign, a lone point or empty text has no digits and fails here, before any exponent is
  // looked at, so ".e5" is rejected.
  if (!digits) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentEnd = skipDigits(text, at);
    // An exponent mark needs at least one digit after its optional sign, so "1e" and "1e+" fail.
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  // Anything left over, such as the "x" of "1.5x" or a second point, fails the whole text.
  return at == text.size();
}

// Picks one to four bytes by range: below 0x80 one byte, below 0x800 two, below 0x10000 three,
// else four. For example, 0xE9 gives 0xC0|3 = C3 and then 0x80|0x29 = A9.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

MString toMString(const std::string& text) { return MString(text.data(), static_cast<int>(text.size())); }

std::string toStdString(const MString& text) {
  int length = 0;
  const char* data = text.asChar(length);
  return std::string(data, static_cast<std::size_t>(length));
}

std::string utf8FromWide(const std::wstring& text) {
  std::string out;
  out.reserve(text.size());
  for (wchar_t c : text) appendUtf8(out, static_cast<char32_t>(c));
  return out;
}

std::wstring wideFromUtf8(const std::string& text) {
  std::wstring out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte gives the count of continuation bytes: none for 0xxxxxxx, one for 110xxxxx,
    // two for 1110xxxx and three for 11110xxx. A stray continuation byte (10xxxxxx) becomes a
    // character of its own value.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // 0x3F >> extra keeps the lead's payload bits: 0x1F for a two-byte character, 0x0F for three
    // and 0x07 for four.
    char32_t code = extra == 0 ? lead : (lead & (0x3F >> extra));
    std::size_t next = i + 1;
    // Stops early at the text's end or at a byte that starts a new character, so the next
    // character is not swallowed. For example, bytes C3 41 give code 3 and then 'A'.
    for (int k = 0; k < extra && next < text.size() && !isUtf8Lead(text[next]); ++k, ++next) {
      code = (code << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
    }
    out += static_cast<wchar_t>(code);
    i = next;
  }
  return out;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator leaves the text whole: one piece, or none for empty text.
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  // For ",a,,b," with "," the pieces are "a" and "b". After the trailing separator, start equals
  // the size, find gives npos and the loop ends without an empty piece.
  while (start <= text.size()) {
    const std::size_t at = text.find(separator, start);
    const std::size_t end = at == std::string_view::npos ? text.size() : at;
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    if (at == std::string_view::npos) break;
    start = at + separator.size();
  }
  return pieces;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string asciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string expandEnvironment(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  // ~ expands only as the whole text or before a slash, so "~user" and "a~" stay as written. An
  // unset HOME expands to nothing.
  if (!text.empty() && text[0] == '~' && (text.size() == 1 || text[1] == '/')) {
    const char* home = std::getenv("HOME");
    out += home != nullptr ? home : "";
    i = 1;
  }
  const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
  while (i < text.size()) {
    if (text[i] != '$') {
      out += text[i++];
      continue;
    }
    std::size_t nameStart = i + 1;
    std::size_t nameEnd = nameStart;
    std::size_t resume = nameStart;
    // A ${ with no closing brace is copied as it stands, and scanning goes on from the character
    // after the $.
    if (nameStart < text.size() && text[nameStart] == '{') {
      const std::size_t close = text.find('}', nameStart);
      if (close == std::string_view::npos) {
        out += text[i++];
        continue;
      }
      nameStart += 1;
      nameEnd = close;
      resume = close + 1;
    } else {
      while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
      resume = nameEnd;
    }
    // A $ followed by no name character, or "${}", keeps its $ as plain text.
    if (nameEnd == nameStart) {
      out += text[i++];
      continue;
    }
    // Names inside braces are taken as written, up to the first }, without the name-character
    // test. An unset variable gives nothing, so "a$NOPE/b" becomes "a/b".
    const char* value = std::getenv(std::string(text.substr(nameStart, nameEnd - nameStart)).c_str());
    out += value != nullptr ? value : "";
    i = resume;
  }
  return out;
}

bool parseInteger(std::string_view text, long long& value) {
  text = trimmed(text);
  // from_chars takes only '-' as a sign, so a leading '+' is dropped here. "+-5" is refused so
  // that two signs cannot slip through.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return false;
  }
  if (text.empty()) return false;
  long long parsed = 0;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // An out-of-range value sets ec, and trailing characters leave ptr short of the end; either way
  // value is left untouched.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
  value = parsed;
  return true;
}

bool parseReal(std::string_view text, double& value) {
  text = trimmed(text);
  // The form check comes first, so "inf" and "nan", which from_chars accepts, never reach it.
  if (!isDecimalReal(text)) return false;
  // The form check has already proved the text non-empty, so front() is valid here.
  if (text.front() == '+') text.remove_prefix(1);
  double parsed = 0;
  const std::from_chars_result result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  // Values such as "1e999" fail through ec, and the finiteness test refuses any infinity that gets
  // past it.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

namespace {

// Matches the one-character element of the pattern at p (?, a set, an escaped or a plain character)
// against c, setting `next` past the element. A set left open matches nothing.
bool matchesOne(std::string_view pattern, std::size_t p, char c, bool setsAndEscapes, std::size_t& next) {
  const char pc = pattern[p];
  next = p + 1;
  if (pc == '?') return true;
  if (setsAndEscapes && pc == '[') {
    std::size_t q = p + 1;
    // '!' or '^' directly after '[' inverts the set.
    const bool negate = q < pattern.size() && (pattern[q] == '!' || pattern[q] == '^');
    if (negate) ++q;
    bool hit = false;
    for (; q < pattern.size() && pattern[q] != ']'; ++q) {
      // A range needs a character after '-' that is not ']', so in "[a-]" the '-' is a plain
      // member.
      if (q + 2 < pattern.size() && pattern[q + 1] == '-' && pattern[q + 2] != ']') {
        hit = hit || (c >= pattern[q] && c <= pattern[q + 2]);
        q += 2;
      } else {
        hit = hit || pattern[q] == c;
      }
    }
    if (q >= pattern.size()) return false;
    next = q + 1;
    return hit != negate;
  }
  // A backslash at the very end of the pattern falls through and matches a literal backslash.
  if (setsAndEscapes && pc == '\\' && p + 1 < pattern.size()) {
    next = p + 2;
    return pattern[p + 1] == c;
  }
  return pc == c;
}

}  // namespace

bool globMatch(std::string_view pattern, std::string_view text, bool setsAndEscapes) {
  // Every element but * takes exactly one character, so on a mismatch only the last * need take one more:
  // the classic single-backtrack walk.
  constexpr std::size_t kNone = std::string_view::npos;
  std::size_t p = 0, t = 0, afterStar = kNone, starText = 0;
  while (t < text.size()) {
    std::size_t next = 0;
    if (p < pattern.size() && pattern[p] == '*') {
      // Records where the pattern resumes after this star and where in the text the star began;
      // the star first takes no characters.
      afterStar = ++p;
      starText = t;
    } else if (p < pattern.size() && matchesOne(pattern, p, text[t], setsAndEscapes, next)) {
      p = next;
      ++t;
    } else if (afterStar != kNone) {
      p = afterStar;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Trailing stars match empty text; any other pattern left over means the text ended too soon.
  return p == pattern.size();
}

}  // namespace loom
