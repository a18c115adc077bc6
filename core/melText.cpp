/*
 * Copies text character by character into double quotes, backslashing quotes and backslashes
 * first: a"b becomes "a\"b".
 */
#include "core/melText.h"

MString melText::quoted(const MString& text) {
  MString literal("\"");
  for (const char* c = text.asChar(); *c != '\0'; ++c) {
    if (*c == '"' || *c == '\\') literal += '\\';
    literal += *c;
  }
  literal += '"';
  return literal;
}
