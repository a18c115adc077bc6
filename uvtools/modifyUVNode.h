// ktModifyUvsNode: sits in a mesh's construction history and gives the mesh passing through it the UVs it
// holds: the u and v of every UV and the per-face UV counts and corner ids of the current UV set, as
// uvRatio stored them. The arrays are saved with the scene; changing them re-evaluates the mesh. A node
// whose arrays do not fit the mesh arriving passes it on unchanged, after a message.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MFloatArray.h>
#include <maya/MIntArray.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class modifyUVNode : public MPxNode {
 public:
  modifyUVNode();
  ~modifyUVNode() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;

  static void* creator();
  static MStatus initialize();

  static MTypeId id;
  static MObject uArray;     // ua: u of every UV
  static MObject vArray;     // va: v of every UV
  static MObject aUVCounts;  // auvc: UVs per face
  static MObject aUVids;     // auvi: the UV of every face corner
  static MObject inMesh;     // im
  static MObject outMesh;    // om

 private:
  // The mesh the node feeds, for messages.
  MString drivenMeshName() const;

  // The arrays last read, which the UVs are set from.
  MFloatArray u_;
  MFloatArray v_;
  MIntArray uvCounts_;
  MIntArray uvIds_;
};
