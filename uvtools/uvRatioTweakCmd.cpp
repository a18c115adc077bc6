/*
 * Answers the host's UV tweak request with texel-ratio rescaled positions. parseSyntax keeps the
 * ratio and global flags through uvRatioCmd's parser, and getTweakedUVs rescales the whole mesh
 * with them, then looks up each requested UV id, appending its u and v in uvList's order.
 */
#include "uvtools/uvRatioTweakCmd.h"

#include <maya/MDagPath.h>
#include <maya/MGlobal.h>

#include "uvtools/uvRatioCmd.h"

uvRatioTweakCmd::~uvRatioTweakCmd() = default;

void* uvRatioTweakCmd::creator() { return new uvRatioTweakCmd(); }

MSyntax uvRatioTweakCmd::newSyntax() {
  MSyntax syntax = MPxPolyTweakUVCommand::newSyntax();
  uvRatioCmd::addRatioFlags(syntax);
  return syntax;
}

MStatus uvRatioTweakCmd::parseSyntax(MArgDatabase& argData) {
  return uvRatioCmd::parseRatioFlags(argData, ratioCm_, global_);
}

MStatus uvRatioTweakCmd::getTweakedUVs(const MObject& meshObj, MIntArray& uvList, MFloatArray& uPos,
                                       MFloatArray& vPos) {
  MStatus status;
  MDagPath mesh;
  status = MDagPath::getAPathTo(meshObj, mesh);
  if (!status) {
    MGlobal::displayError("cannot find the mesh whose uvs are to be rescaled");
    return status;
  }
  MFloatArray newU, newV;
  MIntArray uvCounts, uvIds;
  // The rescale covers every UV of the mesh, so newU and newV are indexed by UV id; uvCounts and
  // uvIds are filled but not read here.
  status = uvRatioCmd::computeRescale(mesh, ratioCm_, global_, newU, newV, uvCounts, uvIds);
  if (!status) return status;
  for (unsigned int i = 0; i < uvList.length(); ++i) {
    const int id = uvList[i];
    // A negative id, or one at or past newU's length, fails the whole call with kInvalidParameter,
    // even when earlier ids were already appended to uPos and vPos.
    if (id < 0 || static_cast<unsigned int>(id) >= newU.length()) {
      MGlobal::displayError(MString("the mesh has no uv ") + id);
      return MS::kInvalidParameter;
    }
    uPos.append(newU[static_cast<unsigned int>(id)]);
    vPos.append(newV[static_cast<unsigned int>(id)]);
  }
  return MS::kSuccess;
}
