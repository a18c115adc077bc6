// The pin display node: shows the pinned vertices of one mesh as green points. The pinning command wires
// the mesh's output, world matrix, transform visibility and pinned ids into it, and its output into the
// shape's visibility, so that the host evaluates it whenever it evaluates the shape. The legacy viewport
// draws it here; Viewport 2.0 through pinLocatorDrawOverride.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDataBlock.h>
#include <maya/MIntArray.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class pinLocator : public MPxLocatorNode {
 public:
  pinLocator();
  ~pinLocator() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;
  void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
            M3dView::DisplayStatus status) override;
  bool excludeAsLocator() const override;

  static void* creator();
  static MStatus initialize();

  // The world positions of the pinned vertices, in the order of ids: each vertex's object-space point
  // times the world matrix. Ids that are not vertices of the mesh (it lost vertices since) are skipped.
  static MPointArray pinnedWorldPoints(const MObject& meshData, const MMatrix& worldMatrix, const MIntArray& ids);

  static MTypeId id;
  static MString drawDbClassification;
  static MString drawRegistrantId;

  static MObject pointArray;        // parr: the pinned vertex ids
  static MObject mInMesh;           // mIm: the mesh's output
  static MObject mInWorldMatrix;    // mIwmtx: the mesh's world matrix
  static MObject mInTransVisibile;  // mInTVis: the mesh transform's visibility
  static MObject mOutPosition;      // mOpos: drives the shape's visibility, so that the host pulls the node

 private:
  // As the last evaluation of mOutPosition left them; the legacy draw shows these.
  bool visible_;
  MPointArray worldPoints_;
};
