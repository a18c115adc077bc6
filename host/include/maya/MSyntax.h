#pragma once
// MSyntax: the schema of a command's arguments: flags with their argument types, positional command
// arguments, the kind and number of objects, and whether the command has query and edit modes. The host
// checks a call against it before the command runs, and `help` prints it.

#include <memory>

#include <maya/MStatus.h>

namespace loom::cmd {
struct SyntaxSchema;
}

class MSyntax {
 public:
  enum MArgType {
    kInvalidArgType,
    kNoArg,
    kBoolean,
    kLong,
    kDouble,
    kString,
    kUnsigned,
    kDistance,
    kAngle,
    kTime,
    kSelectionItem,
    kLastArgType
  };

  enum MObjectFormat { kInvalidObjectFormat, kNone, kStringObjects, kSelectionList, kLastObjectFormat };

  MSyntax();
  MSyntax(const MSyntax& other);
  MSyntax(MSyntax&& other) noexcept;
  MSyntax& operator=(const MSyntax& other);
  MSyntax& operator=(MSyntax&& other) noexcept;
  ~MSyntax();

  // Flag names may be given with or without the leading dash. A short or long name that is already taken
  // fails with kInvalidParameter and leaves the syntax unchanged.
  MStatus addFlag(const char* shortName, const char* longName, MArgType arg1 = kNoArg, MArgType arg2 = kNoArg,
                  MArgType arg3 = kNoArg, MArgType arg4 = kNoArg, MArgType arg5 = kNoArg,
                  MArgType arg6 = kNoArg);
  MStatus makeFlagMultiUse(const char* flagName);
  // In query mode a flag normally takes no arguments; this one takes its full list (or, with
  // `optionalArgs`, its arguments when they are written).
  MStatus makeFlagQueryWithFullArgs(const char* flagName, bool optionalArgs);

  // A positional argument, read after the flags with MArgDatabase::getCommandArgument.
  MStatus addArg(MArgType type);

  void setObjectType(MObjectFormat format, unsigned int minimumObjects = 0);
  void setObjectType(MObjectFormat format, unsigned int minimumObjects, unsigned int maximumObjects);
  MStatus setMinObjects(unsigned int count);
  MStatus setMaxObjects(unsigned int count);
  unsigned int minObjects() const;
  unsigned int maxObjects() const;
  // With no objects given, a selection-list command works on the active selection.
  void useSelectionAsDefault(bool useSelection);

  void enableQuery(bool supportsQuery = true);
  void enableEdit(bool supportsEdit = true);
  bool canQuery() const;
  bool canEdit() const;

  // The host's view of the schema; shared, for a parse that holds what it was read against.
  const loom::cmd::SyntaxSchema& schema() const;
  loom::cmd::SyntaxSchema& schema();
  std::shared_ptr<const loom::cmd::SyntaxSchema> sharedSchema() const { return schema_; }

 private:
  // Shared between copies, writes included: a copy is a handle to the same syntax.
  std::shared_ptr<loom::cmd::SyntaxSchema> schema_;
};
