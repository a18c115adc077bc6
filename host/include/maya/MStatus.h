#pragma once
// MStatus: the result of a host call. Host calls never throw; they report through this.

#include <iosfwd>

#include <maya/MTypes.h>

class MString;

class MStatus {
 public:
  enum MStatusCode {
    kSuccess = 0,
    kFailure,
    kInsufficientMemory,
    kInvalidParameter,
    kLicenseFailure,
    kUnknownParameter,
    kNotImplemented,
    kNotFound,
    kEndOfFile,
  };
  // Plug-ins spell the type both ways (MStatus::MStatusCode and MS::StatusCode).
  typedef MStatusCode StatusCode;

  MStatus() = default;
  MStatus(MStatusCode code) : code_(code) {}  // NOLINT: implicit on purpose, `return MS::kFailure;`

  MStatusCode statusCode() const { return code_; }
  bool error() const { return code_ != kSuccess; }
  explicit operator bool() const { return code_ == kSuccess; }

  bool operator==(const MStatus& other) const { return code_ == other.code_; }
  bool operator!=(const MStatus& other) const { return code_ != other.code_; }
  bool operator==(MStatusCode code) const { return code_ == code; }
  bool operator!=(MStatusCode code) const { return code_ != code; }

  // "(kName): description" for the code.
  MString errorString() const;
  // Posts "<text>: <errorString()>" to the host's message log as an error (just the description when
  // the text is null or empty).
  void perror(const char* text = nullptr) const;
  void perror(const MString& text) const;

  void clear() { code_ = kSuccess; }

 private:
  MStatusCode code_ = kSuccess;
};

inline bool operator==(MStatus::MStatusCode code, const MStatus& status) { return status == code; }
inline bool operator!=(MStatus::MStatusCode code, const MStatus& status) { return status != code; }

// Prints the code's description, so that test failures read well.
std::ostream& operator<<(std::ostream& os, const MStatus& status);

// The host's own spelling: MS::kSuccess, MS::StatusCode.
typedef MStatus MS;

// The checking macros plug-ins use. Each evaluates its argument once.
#define CHECK_MSTATUS(_status)                                               \
  do {                                                                       \
    const MStatus _loomStatus = (_status);                                   \
    if (!_loomStatus) _loomStatus.perror(__FILE__ ":" MSTATUS_LINE_TEXT_); \
  } while (0)

#define CHECK_MSTATUS_AND_RETURN(_status, _retVal)                           \
  do {                                                                       \
    const MStatus _loomStatus = (_status);                                   \
    if (!_loomStatus) {                                                      \
      _loomStatus.perror(__FILE__ ":" MSTATUS_LINE_TEXT_);                 \
      return (_retVal);                                                      \
    }                                                                        \
  } while (0)

#define CHECK_MSTATUS_AND_RETURN_IT(_status)                                 \
  do {                                                                       \
    const MStatus _loomStatus = (_status);                                   \
    if (!_loomStatus) {                                                      \
      _loomStatus.perror(__FILE__ ":" MSTATUS_LINE_TEXT_);                 \
      return _loomStatus;                                                    \
    }                                                                        \
  } while (0)

#define MCHECKERROR(_status, _msg)              \
  do {                                          \
    const MStatus _loomStatus = (_status);      \
    if (!_loomStatus) {                         \
      _loomStatus.perror(_msg);                 \
      return _loomStatus;                       \
    }                                           \
  } while (0)

#define MSTATUS_LINE_TEXT2_(x) #x
#define MSTATUS_LINE_TEXT1_(x) MSTATUS_LINE_TEXT2_(x)
#define MSTATUS_LINE_TEXT_ MSTATUS_LINE_TEXT1_(__LINE__)
