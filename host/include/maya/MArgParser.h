#pragma once
// MArgParser: a command's arguments read against its syntax. A failed parse displays its own error
// (naming the command and the flag) and leaves the parser empty.

#include <memory>

#include <maya/MArgList.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MStringArray.h>
#include <maya/MSyntax.h>

class MAngle;
class MDistance;
class MTime;

namespace loom::cmd {
struct ParsedArgs;
struct CommandAccess;
}

class MArgParser {
 public:
  MArgParser();
  MArgParser(const MSyntax& syntax, const MArgList& args, MStatus* status = nullptr);
  MArgParser(const MArgParser& other);
  MArgParser& operator=(const MArgParser& other);
  virtual ~MArgParser();

  // Flag names are short or long, with or without the dash.
  bool isFlagSet(const char* flag, MStatus* status = nullptr) const;
  bool isEdit(MStatus* status = nullptr) const;
  bool isQuery(MStatus* status = nullptr) const;
  unsigned int numberOfFlagsUsed() const;
  unsigned int numberOfFlagUses(const char* flag) const;

  // The `index`-th argument of the flag's first use. A flag that is not set, an index past its arguments
  // or a value that does not read as the type fails and leaves `value` as it was.
  MStatus getFlagArgument(const char* flag, unsigned int index, bool& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, int& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, double& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, unsigned int& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, MString& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, MDistance& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, MAngle& value) const;
  MStatus getFlagArgument(const char* flag, unsigned int index, MTime& value) const;

  bool flagArgumentBool(const char* flag, unsigned int index, MStatus* status = nullptr) const;
  int flagArgumentInt(const char* flag, unsigned int index, MStatus* status = nullptr) const;
  double flagArgumentDouble(const char* flag, unsigned int index, MStatus* status = nullptr) const;
  MString flagArgumentString(const char* flag, unsigned int index, MStatus* status = nullptr) const;

  // The arguments of the `useIndex`-th use of a multi-use flag.
  MStatus getFlagArgumentList(const char* flag, unsigned int useIndex, MArgList& args) const;

  MStatus getCommandArgument(unsigned int index, bool& value) const;
  MStatus getCommandArgument(unsigned int index, int& value) const;
  MStatus getCommandArgument(unsigned int index, double& value) const;
  MStatus getCommandArgument(unsigned int index, MString& value) const;
  MStatus getCommandArgument(unsigned int index, MDistance& value) const;
  MStatus getCommandArgument(unsigned int index, MAngle& value) const;
  MStatus getCommandArgument(unsigned int index, MTime& value) const;

  // The objects named after the flags, as written.
  MStatus getObjects(MStringArray& objects) const;

  // The host's view of the parse.
  const loom::cmd::ParsedArgs& parsed() const;

 private:
  friend struct loom::cmd::CommandAccess;
  std::unique_ptr<loom::cmd::ParsedArgs> parsed_;
};
