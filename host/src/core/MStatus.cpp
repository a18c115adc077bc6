/*
 * Turns a status code into a fixed readable message and posts it as an error, with an optional
 * caller prefix, through the host message channel.
 */
#include <maya/MStatus.h>

#include <maya/MString.h>

#include <ostream>

#include "core/messages.h"

MString MStatus::errorString() const {
  switch (code_) {
    case kSuccess:
      return "(kSuccess): No error";
    case kFailure:
      return "(kFailure): Unexpected failure";
    case kInsufficientMemory:
      return "(kInsufficientMemory): Insufficient memory";
    case kInvalidParameter:
      return "(kInvalidParameter): Invalid parameter";
    case kLicenseFailure:
      return "(kLicenseFailure): License failure";
    case kUnknownParameter:
      return "(kUnknownParameter): Unknown parameter";
    case kNotImplemented:
      return "(kNotImplemented): Not implemented";
    case kNotFound:
      return "(kNotFound): Object not found";
    case kEndOfFile:
      return "(kEndOfFile): End of file";
  }
  // Codes outside the listed cases still get a message instead of an empty string.
  return "(kFailure): Unknown status code";
}

void MStatus::perror(const char* text) const {
  const MString description = errorString();
  // A null or empty text adds no prefix; otherwise the message reads text, colon, description.
  std::string line = text != nullptr && *text != '\0' ? std::string(text) + ": " : std::string();
  line += description.asChar();
  loom::postMessage(loom::MessageKind::Error, line);
}

void MStatus::perror(const MString& text) const { perror(text.asChar()); }

std::ostream& operator<<(std::ostream& os, const MStatus& status) { return os << status.errorString(); }
