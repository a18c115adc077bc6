/*
 * UTF-8 string held in a std::string. Byte-based calls such as length, substring and index sit
 * beside character-based ones ending in W, which map between byte offsets and character indices by
 * counting bytes loom::isUtf8Lead accepts. Numbers are appended through std::to_string or
 * loom::formatDouble, and the is/as family validates with loom's parsers and range checks before
 * converting. Null C strings are treated as empty throughout.
 */
#include <maya/MString.h>
#include <maya/MStringArray.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <ostream>

#include "core/number_format.h"
#include "core/text_utils.h"

namespace {

// Byte offset of character `index` in UTF-8 text (text.size() when past the end).
std::size_t byteOffsetOfChar(const std::string& text, int index) {
  // Each accepted byte starts a character, and the byte at which the count equals index is
  // returned; index 1 in "é1", where é takes two bytes, is offset 2.
  int chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (loom::isUtf8Lead(text[i])) {
      if (chars == index) return i;
      ++chars;
    }
  }
  return text.size();
}

// Character index of byte offset `offset` (-1 stays -1).
int charIndexOfByte(const std::string& text, long offset) {
  if (offset < 0) return -1;
  int chars = 0;
  // offset must be at most text.size(), since every byte before it is read.
  for (long i = 0; i < offset; ++i) {
    if (loom::isUtf8Lead(text[static_cast<std::size_t>(i)])) ++chars;
  }
  return chars;
}

std::string fromWide(const wchar_t* text, int length) {
  if (text == nullptr) return std::string();
  // A negative length means the text is NUL-terminated and is measured with wcslen.
  const std::size_t count = length < 0 ? std::wcslen(text) : static_cast<std::size_t>(length);
  return loom::utf8FromWide(std::wstring(text, count));
}

}  // namespace

MString::MString(const char* text) : text_(text != nullptr ? text : "") {}

MString::MString(const char* text, int length) {
  // A zero or negative length leaves the string empty rather than reading to a NUL.
  if (text != nullptr && length > 0) text_.assign(text, static_cast<std::size_t>(length));
}

MString::MString(const wchar_t* text) : text_(fromWide(text, -1)) {}

// Negative lengths become 0 here and give an empty string, so only the one-argument form measures
// to the terminator.
MString::MString(const wchar_t* text, int length) : text_(fromWide(text, length < 0 ? 0 : length)) {}

MString& MString::operator=(const char* text) { return set(text); }

MString& MString::operator+=(const MString& other) {
  text_ += other.text_;
  return *this;
}
MString& MString::operator+=(const char* text) {
  if (text != nullptr) text_ += text;
  return *this;
}
MString& MString::operator+=(char c) {
  text_ += c;
  return *this;
}
MString& MString::operator+=(int value) { return *this += std::to_string(value).c_str(); }
MString& MString::operator+=(unsigned int value) { return *this += std::to_string(value).c_str(); }
MString& MString::operator+=(long value) { return *this += std::to_string(value).c_str(); }
MString& MString::operator+=(unsigned long value) { return *this += std::to_string(value).c_str(); }
MString& MString::operator+=(long long value) { return *this += std::to_string(value).c_str(); }
MString& MString::operator+=(unsigned long long value) { return *this += std::to_string(value).c_str(); }
// Widened first: the text is the double's, as plug-ins written against the host API expect.
MString& MString::operator+=(float value) { return *this += static_cast<double>(value); }
// Goes through loom::formatDouble, so the text matches what set(double) produces.
MString& MString::operator+=(double value) { return *this += loom::formatDouble(value).c_str(); }

MString MString::operator+(const MString& other) const { return MString(*this) += other; }
MString MString::operator+(const char* text) const { return MString(*this) += text; }
MString MString::operator+(char c) const { return MString(*this) += c; }
MString MString::operator+(int value) const { return MString(*this) += value; }
MString MString::operator+(unsigned int value) const { return MString(*this) += value; }
MString MString::operator+(long value) const { return MString(*this) += value; }
MString MString::operator+(unsigned long value) const { return MString(*this) += value; }
MString MString::operator+(long long value) const { return MString(*this) += value; }
MString MString::operator+(unsigned long long value) const { return MString(*this) += value; }
MString MString::operator+(float value) const { return MString(*this) += value; }
MString MString::operator+(double value) const { return MString(*this) += value; }

bool MString::operator==(const MString& other) const { return text_ == other.text_; }
bool MString::operator!=(const MString& other) const { return text_ != other.text_; }
// A null pointer compares equal to the empty string.
bool MString::operator==(const char* text) const { return text_ == (text != nullptr ? text : ""); }
bool MString::operator!=(const char* text) const { return !(*this == text); }
bool MString::operator<(const MString& other) const { return text_ < other.text_; }
bool MString::operator>(const MString& other) const { return text_ > other.text_; }

const char* MString::asChar() const { return text_.c_str(); }
const char* MString::asChar(int& length) const {
  length = static_cast<int>(text_.size());
  return text_.c_str();
}
const char* MString::asUTF8() const { return text_.c_str(); }
const char* MString::asUTF8(int& length) const { return asChar(length); }
// Converts on every call into the member wide_, so the pointer stays valid only until the next
// asWChar call or until the string is destroyed.
const wchar_t* MString::asWChar() const {
  wide_ = loom::wideFromUtf8(text_);
  return wide_.c_str();
}

// Counts bytes, not characters: "é" has length 2 and numChars 1.
unsigned int MString::length() const { return static_cast<unsigned int>(text_.size()); }

unsigned int MString::numChars() const {
  unsigned int count = 0;
  for (char c : text_) {
    if (loom::isUtf8Lead(c)) ++count;
  }
  return count;
}

MString& MString::set(const char* text) {
  text_ = text != nullptr ? text : "";
  return *this;
}
MString& MString::set(const char* text, int length) {
  *this = MString(text, length);
  return *this;
}
MString& MString::set(double value) {
  text_ = loom::formatDouble(value);
  return *this;
}
MString& MString::set(double value, int precision) {
  // Infinities and NaN skip the fixed-point path and use the plain formatting.
  if (!std::isfinite(value)) return set(value);
  char buffer[512];
  // Fixed notation with precision digits after the point, a negative precision taken as 0:
  // set(3.14159, 2) gives "3.14".
  std::snprintf(buffer, sizeof(buffer), "%.*f", precision < 0 ? 0 : precision, value);
  text_ = buffer;
  return *this;
}
void MString::clear() { text_.clear(); }

// Byte indices, end inclusive and clamped to the last byte: "hello".substring(1, 3) is "ell",
// substring(2, 99) is "llo".
MString MString::substring(int start, int end) const {
  const int size = static_cast<int>(text_.size());
  if (start < 0) start = 0;
  if (end >= size) end = size - 1;
  // Also covers an empty string, where end becomes -1.
  if (start > end) return MString();
  return MString(text_.data() + start, end - start + 1);
}

MString MString::substringW(int start, int end) const {
  if (start < 0) start = 0;
  if (end < start) return MString();
  // Character indices with end inclusive; offsets past the end become text_.size(), so an end
  // beyond the text takes everything from start on.
  const std::size_t from = byteOffsetOfChar(text_, start);
  const std::size_t to = byteOffsetOfChar(text_, end + 1);
  return MString(text_.data() + from, static_cast<int>(to - from));
}

MStatus MString::split(char delimiter, MStringArray& output) const {
  output.clear();
  // output is emptied first, then receives each piece loom::splitText returns.
  for (const std::string& piece : loom::splitText(text_, std::string(1, delimiter))) output.append(piece.c_str());
  return MS::kSuccess;
}

MStatus MString::split(wchar_t delimiter, MStringArray& output) const {
  output.clear();
  // The wide delimiter is encoded as UTF-8 so it can match a multi-byte sequence.
  const std::string separator = loom::utf8FromWide(std::wstring(1, delimiter));
  for (const std::string& piece : loom::splitText(text_, separator)) output.append(piece.c_str());
  return MS::kSuccess;
}

MString MString::toLowerCase() const { return MString(loom::asciiLower(text_).c_str()); }
MString MString::toUpperCase() const { return MString(loom::asciiUpper(text_).c_str()); }

MString MString::expandEnvironmentVariablesAndTilde(MStatus* status) const {
  // Success is always reported; the expansion itself is left to loom::expandEnvironment.
  if (status != nullptr) *status = MS::kSuccess;
  return MString(loom::expandEnvironment(text_).c_str());
}

MString MString::expandFilePath() const { return expandEnvironmentVariablesAndTilde(); }

// The text is parsed as a long long and then range-checked, so "40000" is an int but not a short.
bool MString::isShort() const {
  long long value = 0;
  return loom::parseInteger(text_, value) && value >= std::numeric_limits<short>::min() &&
         value <= std::numeric_limits<short>::max();
}
bool MString::isInt() const {
  long long value = 0;
  return loom::parseInteger(text_, value) && value >= std::numeric_limits<int>::min() &&
         value <= std::numeric_limits<int>::max();
}
bool MString::isUnsigned() const {
  long long value = 0;
  // Negative text such as "-1" is rejected rather than wrapped.
  return loom::parseInteger(text_, value) && value >= 0 && value <= std::numeric_limits<unsigned int>::max();
}
bool MString::isDouble() const {
  double value = 0;
  return loom::parseReal(text_, value);
}
bool MString::isFloat() const {
  double value = 0;
  // Values beyond the largest float magnitude, such as 1e39, fail the check.
  return loom::parseReal(text_, value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

namespace {

template <typename T>
T reportParsed(bool ok, T value, MStatus* status) {
  // On failure the status, when asked for, becomes kFailure and the value returned is 0.
  if (status != nullptr) *status = ok ? MS::kSuccess : MS::kFailure;
  return ok ? value : T(0);
}

}  // namespace

short MString::asShort(MStatus* status) const {
  long long value = 0;
  // The is-check validates the range and the text is then parsed again for the value, so the cast
  // cannot truncate.
  const bool ok = isShort() && loom::parseInteger(text_, value);
  return reportParsed(ok, static_cast<short>(value), status);
}
int MString::asInt(MStatus* status) const {
  long long value = 0;
  const bool ok = isInt() && loom::parseInteger(text_, value);
  return reportParsed(ok, static_cast<int>(value), status);
}
unsigned int MString::asUnsigned(MStatus* status) const {
  long long value = 0;
  const bool ok = isUnsigned() && loom::parseInteger(text_, value);
  return reportParsed(ok, static_cast<unsigned int>(value), status);
}
float MString::asFloat(MStatus* status) const {
  double value = 0;
  const bool ok = isFloat() && loom::parseReal(text_, value);
  return reportParsed(ok, static_cast<float>(value), status);
}
double MString::asDouble(MStatus* status) const {
  double value = 0;
  // No range check: any text parseReal accepts is a valid double.
  const bool ok = loom::parseReal(text_, value);
  return reportParsed(ok, value, status);
}

int MString::index(char c) const {
  const std::size_t at = text_.find(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
int MString::rindex(char c) const {
  const std::size_t at = text_.rfind(c);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
// index gives -1 when absent, which charIndexOfByte passes through unchanged.
int MString::indexW(char c) const { return charIndexOfByte(text_, index(c)); }
int MString::indexW(const MString& text) const {
  const std::size_t at = text_.find(text.text_);
  return at == std::string::npos ? -1 : charIndexOfByte(text_, static_cast<long>(at));
}
int MString::rindexW(char c) const { return charIndexOfByte(text_, rindex(c)); }
int MString::rindexW(const MString& text) const {
  const std::size_t at = text_.rfind(text.text_);
  return at == std::string::npos ? -1 : charIndexOfByte(text_, static_cast<long>(at));
}

MStatus MString::substitute(const MString& from, const MString& to) {
  // An empty pattern is refused, since it would match at every position without advancing.
  if (from.text_.empty()) return MS::kInvalidParameter;
  std::string result;
  std::size_t start = 0;
  // Searching resumes in the original text after each match, so replaced text is never rescanned:
  // replacing "aa" with "b" in "aaa" gives "ba".
  for (std::size_t at = text_.find(from.text_); at != std::string::npos; at = text_.find(from.text_, start)) {
    result.append(text_, start, at - start);
    result += to.text_;
    start = at + from.text_.size();
  }
  result.append(text_, start, std::string::npos);
  text_ = std::move(result);
  return MS::kSuccess;
}

MStatus MString::substituteFirst(const MString& from, const MString& to) {
  if (from.text_.empty()) return MS::kInvalidParameter;
  const std::size_t at = text_.find(from.text_);
  // Finding no match is still success, with the text unchanged.
  if (at != std::string::npos) text_.replace(at, from.text_.size(), to.text_);
  return MS::kSuccess;
}

MStatus MString::format(const MString& fmt, const MString& arg1, const MString& arg2, const MString& arg3,
                        const MString& arg4, const MString& arg5, const MString& arg6, const MString& arg7,
                        const MString& arg8, const MString& arg9) {
  const MString* args[] = {&arg1, &arg2, &arg3, &arg4, &arg5, &arg6, &arg7, &arg8, &arg9};
  const std::string& pattern = fmt.text_;
  std::string result;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // A placeholder is ^ followed by a digit 1 to 9 and s; ^0s, or a ^ too close to the end, stays
    // literal. The format "^1s-^2s" with "a" and "b" gives "a-b".
    const bool isPlaceholder = pattern[i] == '^' && i + 2 < pattern.size() && pattern[i + 1] >= '1' &&
                               pattern[i + 1] <= '9' && pattern[i + 2] == 's';
    if (isPlaceholder) {
      // The digit selects the argument, ^1s being arg1; an argument may be used several times or
      // not at all.
      result += args[pattern[i + 1] - '1']->text_;
      i += 2;
    } else {
      result += pattern[i];
    }
  }
  // fmt may be this string itself, since the result is built apart and assigned only at the end.
  text_ = std::move(result);
  return MS::kSuccess;
}

MString operator+(const char* text, const MString& s) { return MString(text) + s; }
bool operator==(const char* text, const MString& s) { return s == text; }
bool operator!=(const char* text, const MString& s) { return s != text; }

std::ostream& operator<<(std::ostream& os, const MString& s) {
  int length = 0;
  const char* text = s.asChar(length);
  // Writes by length, so embedded NUL bytes reach the stream too.
  return os.write(text, length);
}
