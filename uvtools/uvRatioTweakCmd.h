// uvRatioCmd: the texel-ratio rescale of uvRatio as a UV tweak command: the host hands it the selected UVs
// of each mesh, it answers their rescaled positions (each shell's scale taken from all its faces), and
// the host moves them as one undoable step. Flags as uvRatio's: -uv/-uvRatio and -g/-global.
#pragma once

#include <maya/MArgDatabase.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPxPolyTweakUVCommand.h>
#include <maya/MStatus.h>
#include <maya/MSyntax.h>

class uvRatioTweakCmd : public MPxPolyTweakUVCommand {
 public:
  ~uvRatioTweakCmd() override;

  MStatus parseSyntax(MArgDatabase& argData) override;
  MStatus getTweakedUVs(const MObject& meshObj, MIntArray& uvList, MFloatArray& uPos, MFloatArray& vPos) override;

  static void* creator();
  // The host's tweak syntax with the ratio flags.
  static MSyntax newSyntax();

 private:
  double ratioCm_ = 1.0;
  bool global_ = false;
};
