/*
 * Checks a command call's flattened arguments against its SyntaxSchema and fills a ParsedArgs.
 * Parser works in two passes. The first counts flags and settles the query and edit modes. The
 * second reads each flag with its arguments in order and sets positional words aside, and
 * readPositionals then splits those into command arguments and objects. The first failure stops
 * parsing and leaves a message in the caller's error string, prefixed with the command name when
 * there is one. ParsedArgs keeps the schema alive, so each recorded flag use keeps pointing at a
 * live flag list.
 */
#include "cmd/arg_parse.h"

namespace loom::cmd {

namespace {

bool matchesFlag(const FlagSpec& desc, std::string_view name) {
  name = stripDash(name);
  return desc.shortName == name || desc.longName == name;
}

class Parser {
 public:
  Parser(const SyntaxSchema& schema, const ArgListData& args, ParsedArgs& out, std::string& error)
      : schema_(schema), items_(args.items), out_(out), error_(error) {}

  bool run() {
    // The mode is known before any flag is read, so that "-v -q" reads like "-q -v".
    std::size_t flags = 0;
    for (const mel::CommandArg& item : items_) {
      if (!item.isFlag()) continue;
      ++flags;
      if (schema_.findFlag(item.flag) == nullptr) {
        // A flag the schema declares itself, even one named q or e, never sets a mode.
        out_.query = out_.query || (schema_.queryEnabled && (item.flag == "q" || item.flag == "query"));
        out_.edit = out_.edit || (schema_.editEnabled && (item.flag == "e" || item.flag == "edit"));
      }
    }
    // Every command call is parsed: its lists are sized once.
    out_.uses.reserve(flags);
    std::vector<mel::CommandArg> positionals;
    // This subtraction cannot underflow, because flags counts a subset of the items.
    positionals.reserve(items_.size() - flags);
    for (index_ = 0; index_ < items_.size();) {
      const mel::CommandArg& item = items_[index_++];
      if (!item.isFlag()) {
        positionals.push_back(item);
        continue;
      }
      if (!readFlag(item.flag)) return false;
    }
    if (out_.query && out_.edit) return fail("cannot use -query and -edit together");
    return readPositionals(positionals);
  }

 private:
  bool readFlag(const std::string& name) {
    const FlagSpec* desc = schema_.findFlag(name);
    if (desc == nullptr) {
      // -q/-e are the modes (read above) unless the command defines flags of those names itself.
      if (schema_.queryEnabled && (name == "q" || name == "query")) return true;
      if (schema_.editEnabled && (name == "e" || name == "edit")) return true;
      return fail("Invalid flag -" + name);
    }
    // Counting by the short name also counts earlier uses written with the long name, since
    // matching accepts either name.
    if (!desc->multiUse && out_.useCount(desc->shortName) > 0) {
      return fail("Flag -" + desc->longName + " can only be used once");
    }
    FlagUse use;
    use.declared = &schema_.flags;
    // The use keeps the flag list and an index into it rather than a copy of the spec.
    use.position = static_cast<std::size_t>(desc - schema_.flags.data());
    // In query mode a flag names what to answer and takes no arguments, unless it was declared otherwise.
    const bool takesArgs = !out_.query || desc->queryWithFullArgs;
    if (takesArgs && !readFlagArgs(*desc, use)) return false;
    out_.uses.push_back(std::move(use));
    return true;
  }

  bool readFlagArgs(const FlagSpec& desc, FlagUse& use) {
    const bool optional = out_.query && desc.queryArgsOptional;
    // Optional query arguments are all or nothing. When another flag or the end comes next, none
    // are read; otherwise every declared argument must follow.
    if (optional && (index_ >= items_.size() || items_[index_].isFlag())) return true;
    use.values.reserve(desc.argTypes.size());
    for (MSyntax::MArgType type : desc.argTypes) {
      if (index_ >= items_.size() || items_[index_].isFlag()) {
        const std::size_t count = desc.argTypes.size();
        // For a flag declared with two Float arguments and given as "-w 1", this reads "Flag
        // -width needs 2 arguments (Float Float)" when width is its long name.
        return fail("Flag -" + desc.longName + " needs " + std::to_string(count) +
                    (count == 1 ? " argument (" : " arguments (") + typeList(desc.argTypes) + ")");
      }
      const mel::CommandArg& value = items_[index_++];
      if (!argMatches(value, type)) {
        return fail("Invalid argument '" + value.asString() + "' for flag -" + desc.longName + ": expected " +
                    argTypeName(type));
      }
      use.values.push_back(value);
    }
    return true;
  }

  bool readPositionals(const std::vector<mel::CommandArg>& positionals) {
    out_.selectionAsDefault = schema_.selectionAsDefault && schema_.objectFormat == MSyntax::kSelectionList;
    std::size_t next = 0;
    // In query and edit modes the positional words name the object to work on.
    if (!out_.query && !out_.edit) {
      for (std::size_t i = 0; i < schema_.commandArgs.size(); ++i, ++next) {
        const MSyntax::MArgType type = schema_.commandArgs[i];
        if (next >= positionals.size()) {
          return fail("Missing argument " + std::to_string(i + 1) + " (" + argTypeName(type) + ")");
        }
        if (!argMatches(positionals[next], type)) {
          return fail("Invalid argument '" + positionals[next].asString() + "': expected " + argTypeName(type));
        }
        out_.commandArgs.push_back(positionals[next]);
      }
    }
    // Whatever the command arguments did not take is counted as objects, and in query and edit
    // mode that is every positional word.
    const std::size_t objectCount = positionals.size() - next;
    if (schema_.objectFormat != MSyntax::kStringObjects && schema_.objectFormat != MSyntax::kSelectionList) {
      // A command without an object format refuses any extra word, naming the first one.
      if (objectCount > 0) return fail("Too many arguments: '" + positionals[next].asString() + "'");
      return true;
    }
    // With none named, a command that works on the selection gets it later (MArgDatabase::getObjects).
    if (objectCount < schema_.minObjects && !(objectCount == 0 && out_.selectionAsDefault)) {
      return fail("Needs at least " + std::to_string(schema_.minObjects) +
                  (schema_.minObjects == 1 ? " object" : " objects"));
    }
    if (objectCount > schema_.maxObjects) {
      return fail("Too many objects: at most " + std::to_string(schema_.maxObjects));
    }
    for (; next < positionals.size(); ++next) out_.objects.push_back(positionals[next].asString());
    return true;
  }

  static std::string typeList(const std::vector<MSyntax::MArgType>& types) {
    std::string text;
    for (MSyntax::MArgType type : types) text += (text.empty() ? "" : " ") + std::string(argTypeName(type));
    return text;
  }

  bool fail(const std::string& message) {
    error_ = schema_.commandName.empty() ? message : schema_.commandName + ": " + message;
    return false;
  }

  const SyntaxSchema& schema_;
  const std::vector<mel::CommandArg>& items_;
  ParsedArgs& out_;
  std::string& error_;
  std::size_t index_ = 0;
};

}  // namespace

// Counts the uses whose flag has this short or long name; a leading dash on the name is ignored.
unsigned int ParsedArgs::useCount(std::string_view name) const {
  unsigned int count = 0;
  for (const FlagUse& u : uses) count += matchesFlag(u.desc(), name) ? 1 : 0;
  return count;
}

const FlagUse* ParsedArgs::use(std::string_view name, unsigned int n) const {
  for (const FlagUse& u : uses) {
    // n is zero-based and is only decremented on a match. So use("v", 1) returns the second use of
    // -v, or null if there is only one.
    if (matchesFlag(u.desc(), name) && n-- == 0) return &u;
  }
  return nullptr;
}

bool argMatches(const mel::CommandArg& arg, MSyntax::MArgType type) {
  if (arg.isFlag()) return false;
  bool b = false;
  int i = 0;
  double d = 0.0;
  switch (type) {
    case MSyntax::kBoolean: return readBool(arg, b);
    case MSyntax::kLong: return readInt(arg, i);
    // Unsigned arguments are ints that are not negative, so "-1" fails here.
    case MSyntax::kUnsigned: return readInt(arg, i) && i >= 0;
    case MSyntax::kDouble:
    case MSyntax::kDistance:
    case MSyntax::kAngle:
    case MSyntax::kTime: return readDouble(arg, d);
    case MSyntax::kString:
    // Strings and selection items accept any item that is not a flag.
    case MSyntax::kSelectionItem: return true;
    default: return false;
  }
}

bool parseArgs(std::shared_ptr<const SyntaxSchema> schema, const ArgListData& args, ParsedArgs& out,
               std::string& error) {
  // Resets the output first, so nothing from a previous parse survives, even on failure.
  out = ParsedArgs();
  out.schema = std::move(schema);
  return Parser(*out.schema, args, out, error).run();
}

}  // namespace loom::cmd
