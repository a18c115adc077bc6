#pragma once
// MString: the host's string. Holds UTF-8 text; length() counts bytes, numChars() counts characters, and
// the ...W functions (substringW, indexW, rindexW) index by character.

#include <iosfwd>
#include <string>

#include <maya/MStatus.h>
#include <maya/MTypes.h>

class MStringArray;

class MString {
 public:
  MString() = default;
  MString(const char* text);  // NOLINT: implicit, as in the host API
  MString(const char* text, int length);
  MString(const wchar_t* text);  // NOLINT
  MString(const wchar_t* text, int length);
  MString(const MString& other) = default;
  MString(MString&& other) noexcept = default;
  ~MString() = default;

  MString& operator=(const MString& other) = default;
  MString& operator=(MString&& other) noexcept = default;
  MString& operator=(const char* text);

  MString& operator+=(const MString& other);
  MString& operator+=(const char* text);
  MString& operator+=(char c);
  MString& operator+=(int value);
  MString& operator+=(unsigned int value);
  MString& operator+=(long value);
  MString& operator+=(unsigned long value);
  MString& operator+=(long long value);
  MString& operator+=(unsigned long long value);
  // Numbers print as loom::formatDouble does; a float is widened to double first (0.1F prints
  // "0.10000000149011612").
  MString& operator+=(float value);
  MString& operator+=(double value);

  MString operator+(const MString& other) const;
  MString operator+(const char* text) const;
  MString operator+(char c) const;
  MString operator+(int value) const;
  MString operator+(unsigned int value) const;
  MString operator+(long value) const;
  MString operator+(unsigned long value) const;
  MString operator+(long long value) const;
  MString operator+(unsigned long long value) const;
  MString operator+(float value) const;
  MString operator+(double value) const;

  bool operator==(const MString& other) const;
  bool operator!=(const MString& other) const;
  bool operator==(const char* text) const;
  bool operator!=(const char* text) const;
  bool operator<(const MString& other) const;  // byte order, for maps
  bool operator>(const MString& other) const;

  // The text, valid until the string changes. Never null.
  const char* asChar() const;
  const char* asChar(int& length) const;
  const char* asUTF8() const;
  const char* asUTF8(int& length) const;
  const wchar_t* asWChar() const;

  unsigned int length() const;  // bytes
  unsigned int numChars() const;  // characters
  bool isEmpty() const { return text_.empty(); }

  MString& set(const char* text);
  MString& set(const char* text, int length);
  MString& set(double value);
  MString& set(double value, int precision);
  void clear();

  // Bytes start..end, both inclusive; out-of-range bounds are clipped, an empty range gives "".
  MString substring(int start, int end) const;
  // Characters start..end, both inclusive.
  MString substringW(int start, int end) const;

  // Splits on every occurrence of the delimiter; empty pieces are dropped.
  MStatus split(char delimiter, MStringArray& output) const;
  MStatus split(wchar_t delimiter, MStringArray& output) const;

  MString toLowerCase() const;
  MString toUpperCase() const;
  MString expandEnvironmentVariablesAndTilde(MStatus* status = nullptr) const;
  MString expandFilePath() const;

  // Number tests accept optional surrounding blanks and nothing else besides the number.
  bool isShort() const;
  bool isInt() const;
  bool isUnsigned() const;
  bool isFloat() const;
  bool isDouble() const;
  short asShort(MStatus* status = nullptr) const;
  int asInt(MStatus* status = nullptr) const;
  unsigned int asUnsigned(MStatus* status = nullptr) const;
  float asFloat(MStatus* status = nullptr) const;
  double asDouble(MStatus* status = nullptr) const;

  // Byte index of the first/last occurrence, or -1.
  int index(char c) const;
  int rindex(char c) const;
  // Character index of the first/last occurrence, or -1.
  int indexW(char c) const;
  int indexW(const MString& text) const;
  int rindexW(char c) const;
  int rindexW(const MString& text) const;

  // Replaces every (or the first) occurrence of `from` by `to`; fails when `from` is empty.
  MStatus substitute(const MString& from, const MString& to);
  MStatus substituteFirst(const MString& from, const MString& to);

  // Sets this string to `fmt` with ^1s .. ^9s replaced by the arguments; other carets are kept.
  MStatus format(const MString& fmt, const MString& arg1 = MString(), const MString& arg2 = MString(),
                 const MString& arg3 = MString(), const MString& arg4 = MString(),
                 const MString& arg5 = MString(), const MString& arg6 = MString(),
                 const MString& arg7 = MString(), const MString& arg8 = MString(),
                 const MString& arg9 = MString());

 private:
  std::string text_;
  mutable std::wstring wide_;  // cache behind asWChar()
};

MString operator+(const char* text, const MString& s);
bool operator==(const char* text, const MString& s);
bool operator!=(const char* text, const MString& s);
std::ostream& operator<<(std::ostream& os, const MString& s);
