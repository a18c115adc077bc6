/*
 * Gives context commands default flag handlers that succeed without doing anything, and returns
 * copies of the syntax and parser that the host fills in.
 */
#include <maya/MPxContextCommand.h>

MPxContextCommand::MPxContextCommand() = default;
MPxContextCommand::~MPxContextCommand() = default;

MStatus MPxContextCommand::doEditFlags() { return MS::kSuccess; }
MStatus MPxContextCommand::doQueryFlags() { return MS::kSuccess; }
MStatus MPxContextCommand::appendSyntax() { return MS::kSuccess; }

MSyntax MPxContextCommand::syntax() const { return syntax_; }
MArgParser MPxContextCommand::parser() const { return parser_; }
