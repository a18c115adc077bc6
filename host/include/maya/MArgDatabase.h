#pragma once
// MArgDatabase: MArgParser with the arguments that name scene objects read as selection lists.

#include <maya/MArgParser.h>

class MSelectionList;

class MArgDatabase : public MArgParser {
 public:
  MArgDatabase() = default;
  MArgDatabase(const MSyntax& syntax, const MArgList& args, MStatus* status = nullptr)
      : MArgParser(syntax, args, status) {}
  MArgDatabase(const MArgDatabase& other) = default;
  MArgDatabase& operator=(const MArgDatabase& other) = default;
  ~MArgDatabase() override = default;

  using MArgParser::getCommandArgument;
  using MArgParser::getFlagArgument;
  using MArgParser::getObjects;

  // Add the objects the argument names to `list` (a name matching nothing fails, naming it, and adds
  // nothing).
  MStatus getFlagArgument(const char* flag, unsigned int index, MSelectionList& list) const;
  MStatus getCommandArgument(unsigned int index, MSelectionList& list) const;
  // The objects named after the flags; with none named, the active selection when the syntax asks for it
  // (MSyntax::useSelectionAsDefault).
  MStatus getObjects(MSelectionList& list) const;
};
