/*
 * Stores a command's declared syntax in a SyntaxSchema that MSyntax reaches through a shared
 * pointer: its flags, positional argument types, object rules and query and edit modes. It also
 * renders that schema as help text. The builder methods validate their input and write into the
 * schema. findFlag resolves a flag by either of its names, with or without the dash, and serves
 * both the duplicate checks here and the argument parser. Copies of an MSyntax share one schema,
 * so a write through any copy is seen by all of them.
 */
#include <maya/MSyntax.h>

#include <sstream>

#include "cmd/syntax_schema.h"

namespace loom::cmd {

// Removes one leading dash only, so "--v" becomes "-v".
std::string_view stripDash(std::string_view name) {
  if (!name.empty() && name.front() == '-') name.remove_prefix(1);
  return name;
}

const FlagSpec* SyntaxSchema::findFlag(std::string_view name) const {
  name = stripDash(name);
  // A bare "-" or an empty name matches nothing.
  if (name.empty()) return nullptr;
  for (const FlagSpec& flag : flags) {
    if (flag.shortName == name || flag.longName == name) return &flag;
  }
  return nullptr;
}

FlagSpec* SyntaxSchema::findFlag(std::string_view name) {
  // Reuses the const lookup; the cast only restores the constness of a schema that is not const
  // here.
  return const_cast<FlagSpec*>(static_cast<const SyntaxSchema&>(*this).findFlag(name));
}

// These labels are used in the synopsis and in parser error messages, and unknown types print as
// "?".
const char* argTypeName(MSyntax::MArgType type) {
  switch (type) {
    case MSyntax::kBoolean: return "on|off";
    case MSyntax::kLong: return "Int";
    case MSyntax::kUnsigned: return "UnsignedInt";
    case MSyntax::kDouble: return "Float";
    case MSyntax::kString: return "String";
    case MSyntax::kDistance: return "Length";
    case MSyntax::kAngle: return "Angle";
    case MSyntax::kTime: return "Time";
    case MSyntax::kSelectionItem: return "Name";
    default: return "?";
  }
}

std::string describeSyntax(const std::string& commandName, const SyntaxSchema& schema) {
  std::ostringstream out;
  out << "Synopsis: " << commandName;
  if (!schema.flags.empty() || schema.queryEnabled || schema.editEnabled) out << " [flags]";
  for (MSyntax::MArgType type : schema.commandArgs) out << ' ' << argTypeName(type);
  if (schema.objectFormat == MSyntax::kStringObjects || schema.objectFormat == MSyntax::kSelectionList) {
    const char* item = schema.objectFormat == MSyntax::kSelectionList ? "Object" : "String";
    // Objects are bracketed as optional only when minObjects is 0. With a selection list and no
    // minimum, the line ends " [Object...]".
    out << (schema.minObjects == 0 ? " [" : " ") << item << "..." << (schema.minObjects == 0 ? "]" : "");
  }
  out << '\n';
  if (schema.queryEnabled || schema.editEnabled) {
    out << "Command modes:";
    if (schema.queryEnabled) out << " query";
    if (schema.editEnabled) out << " edit";
    out << '\n';
  }
  if (!schema.flags.empty()) out << "Flags:\n";
  for (const FlagSpec& flag : schema.flags) {
    std::string shortName = "-" + flag.shortName;
    // Pads the dashed short name to at least 10 characters, always leaving at least one space. For
    // example, "-v" gets eight spaces, while a 13-character name gets one.
    shortName.resize(std::max<std::size_t>(shortName.size() + 1, 10), ' ');
    out << "   " << shortName << "-" << flag.longName;
    for (MSyntax::MArgType type : flag.argTypes) out << ' ' << argTypeName(type);
    if (flag.multiUse) out << "  (multi-use)";
    if (flag.queryWithFullArgs) out << "  (query takes arguments)";
    out << '\n';
  }
  return out.str();
}

}  // namespace loom::cmd

using loom::cmd::FlagSpec;
using loom::cmd::SyntaxSchema;

MSyntax::MSyntax() : schema_(std::make_shared<SyntaxSchema>()) {}
MSyntax::MSyntax(const MSyntax& other) = default;
// The moved-from syntax is left holding a fresh empty schema, so it stays usable.
MSyntax::MSyntax(MSyntax&& other) noexcept : schema_(std::make_shared<SyntaxSchema>()) {
  schema_.swap(other.schema_);
}
MSyntax& MSyntax::operator=(const MSyntax& other) = default;
// Swapping hands the target's former schema to the moved-from object instead of freeing it.
MSyntax& MSyntax::operator=(MSyntax&& other) noexcept {
  schema_.swap(other.schema_);
  return *this;
}
MSyntax::~MSyntax() = default;

MStatus MSyntax::addFlag(const char* shortName, const char* longName, MArgType arg1, MArgType arg2,
                         MArgType arg3, MArgType arg4, MArgType arg5, MArgType arg6) {
  if (shortName == nullptr || longName == nullptr) return MS::kInvalidParameter;
  const std::string shortFlag(loom::cmd::stripDash(shortName));
  const std::string longFlag(loom::cmd::stripDash(longName));
  if (shortFlag.empty() || longFlag.empty()) return MS::kInvalidParameter;
  // Each new name is checked against both names of every existing flag, so a short name equal to
  // another flag's long name is refused.
  if (schema().findFlag(shortFlag) != nullptr || schema().findFlag(longFlag) != nullptr) {
    return MS::kInvalidParameter;
  }
  FlagSpec flag;
  flag.shortName = shortFlag;
  flag.longName = longFlag;
  // The argument list ends at the first kNoArg, as in the host.
  for (MArgType type : {arg1, arg2, arg3, arg4, arg5, arg6}) {
    if (type == kNoArg) break;
    // A type outside the enum's declared range is refused, and the whole flag is dropped with it.
    if (type <= kNoArg || type >= kLastArgType) return MS::kInvalidParameter;
    flag.argTypes.push_back(type);
  }
  schema().flags.push_back(std::move(flag));
  return MS::kSuccess;
}

MStatus MSyntax::makeFlagMultiUse(const char* flagName) {
  FlagSpec* flag = flagName ? schema().findFlag(flagName) : nullptr;
  if (flag == nullptr) return MS::kInvalidParameter;
  flag->multiUse = true;
  return MS::kSuccess;
}

MStatus MSyntax::makeFlagQueryWithFullArgs(const char* flagName, bool optionalArgs) {
  FlagSpec* flag = flagName ? schema().findFlag(flagName) : nullptr;
  if (flag == nullptr) return MS::kInvalidParameter;
  flag->queryWithFullArgs = true;
  flag->queryArgsOptional = optionalArgs;
  return MS::kSuccess;
}

MStatus MSyntax::addArg(MArgType type) {
  if (type <= kNoArg || type >= kLastArgType) return MS::kInvalidParameter;
  schema().commandArgs.push_back(type);
  return MS::kSuccess;
}

void MSyntax::setObjectType(MObjectFormat format, unsigned int minimumObjects) {
  // With no maximum given, the object count is unlimited.
  setObjectType(format, minimumObjects, loom::cmd::kUnlimitedObjects);
}

void MSyntax::setObjectType(MObjectFormat format, unsigned int minimumObjects, unsigned int maximumObjects) {
  schema().objectFormat = format;
  schema().minObjects = minimumObjects;
  schema().maxObjects = maximumObjects;
}

MStatus MSyntax::setMinObjects(unsigned int count) {
  // Refused when the count would exceed the current maximum, which keeps the minimum at or below
  // the maximum.
  if (count > schema().maxObjects) return MS::kInvalidParameter;
  schema().minObjects = count;
  return MS::kSuccess;
}

MStatus MSyntax::setMaxObjects(unsigned int count) {
  if (count < schema().minObjects) return MS::kInvalidParameter;
  schema().maxObjects = count;
  return MS::kSuccess;
}

unsigned int MSyntax::minObjects() const { return schema_->minObjects; }
unsigned int MSyntax::maxObjects() const { return schema_->maxObjects; }
// Takes effect only when the object format is a selection list, because the parser checks both
// settings.
void MSyntax::useSelectionAsDefault(bool useSelection) { schema().selectionAsDefault = useSelection; }
void MSyntax::enableQuery(bool supportsQuery) { schema().queryEnabled = supportsQuery; }
void MSyntax::enableEdit(bool supportsEdit) { schema().editEnabled = supportsEdit; }
bool MSyntax::canQuery() const { return schema_->queryEnabled; }
bool MSyntax::canEdit() const { return schema_->editEnabled; }
const SyntaxSchema& MSyntax::schema() const { return *schema_; }

SyntaxSchema& MSyntax::schema() {
  // Copies share one schema and its writes, as the host's syntax objects do: a context command adds its
  // flags through a copy (MSyntax s = syntax(); s.addFlag(...)).
  return *schema_;
}
