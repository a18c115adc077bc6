#pragma once
// MPxPolyTweakUVCommand: the base of a command that moves UVs by answering where they go. The host does
// the rest: it parses the call against the syntax registered with the command (newSyntax() plus the
// subclass's flags), hands the parsed arguments to parseSyntax(), then calls getTweakedUVs() once per mesh
// that has UVs among the objects given (or the active selection), with the ids of those UVs. The
// subclass appends one new u and one new v per id, in the order of uvList, to uPos and vPos. The host
// applies them all (through a polyTweakUV node when the mesh has construction history) as one undoable
// step; when any mesh's answer fails, nothing is changed.
//
// A subclass overrides parseSyntax() and getTweakedUVs() only; doIt(), undoIt() and redoIt() are the host's.

#include <memory>

#include <maya/MArgDatabase.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPxCommand.h>
#include <maya/MSyntax.h>

namespace loom::uvcmds {
class GraphEdit;
}

class MPxPolyTweakUVCommand : public MPxCommand {
 public:
  MPxPolyTweakUVCommand();
  ~MPxPolyTweakUVCommand() override;

  // The base syntax: the objects to work on (the active selection when none are named) and
  // -uvs/-uvSetName, the UV set to move (the current one when not given).
  static MSyntax newSyntax();

  virtual MStatus parseSyntax(MArgDatabase& argData);
  virtual MStatus getTweakedUVs(const MObject& meshObj, MIntArray& uvList, MFloatArray& uPos, MFloatArray& vPos);

  MStatus doIt(const MArgList& args) override;
  MStatus undoIt() override;
  MStatus redoIt() override;
  bool isUndoable() const override;

  static const char* className();

 private:
  std::shared_ptr<loom::uvcmds::GraphEdit> applied_;
};
