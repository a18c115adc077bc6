#pragma once
// MArgDatabase: MArgParser as commands use it.

#include <maya/MArgParser.h>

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
};
