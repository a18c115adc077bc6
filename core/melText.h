// Text put into MEL commands. A name (of an object, window or control) goes into a command as a MEL string
// literal, so that it can never end that command and start another.
#pragma once

#include <maya/MString.h>

class melText {
 public:
  melText() = delete;

  // text as a MEL string literal: in double quotes, with its quotes and backslashes escaped.
  static MString quoted(const MString& text);
};
