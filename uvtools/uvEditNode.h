// uvEditNode: sits in a mesh's construction history and gives the mesh passing through it the UVs a UV
// proxy object shows: U from the proxy's x and V from its z, moved by the proxy transform's own matrix,
// at ten scene units per UV unit. The host re-evaluates it whenever the proxy's mesh or matrix changes,
// so editing the proxy with any tool edits the mesh's UVs. Without a proxy it passes its input through.
#pragma once

#include <maya/MDataBlock.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class uvEditNode : public MPxNode {
 public:
  uvEditNode();
  ~uvEditNode() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;

  static void* creator();
  static MStatus initialize();

  static MTypeId id;
  static MObject inMesh;         // im: the mesh arriving from upstream
  static MObject inUVPolyMesh;   // iuvm: the UV proxy object's outMesh
  static MObject inWorldMatrix;  // iwmtx: the proxy transform's xformMatrix
  static MObject outMesh;        // om
  static MObject currentUVSet;   // cuvs: the UV set the node writes

 private:
  // Sets the UVs of mesh data from the proxy's points moved by the matrix; when the proxy has another
  // number of vertices than the mesh has UVs, assigns them face by face from the proxy's faces too.
  void applyProxyUVs(MObject& meshData, const MMatrix& worldMatrix, const MObject& proxyMesh, MStatus& status);
  // The mesh the node feeds, for messages.
  MString drivenMeshName() const;

  MString uvSetName_;
};
