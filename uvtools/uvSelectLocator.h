// The UV marking display node (type uvSelectionLocator): for one mesh, draws its UV seams, its unfold
// anchors and the edges and vertices of its stored selection, in world space. uvMarkingSetup creates one
// per loaded mesh ("ktUVSelectLocator", templated, never written to scene files) and wires the mesh into
// it; its one output drives the mesh shape's visibility, so that any change of what it shows gets it
// computed again before the legacy viewport draws it. Viewport 2.0 draws it through UVLocatorDrawOverride.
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

// What the node draws: world-space points gathered from the mesh by the ids of its four arrays. A line
// array holds two points per edge, its first and second vertex, so that it draws as separate segments.
struct uvMarkPoints {
  bool visible = false;
  MPointArray seamLines;
  MPointArray anchorPoints;
  MPointArray storedEdgeLines;
  MPointArray storedVertexPoints;

  bool empty() const {
    return seamLines.length() == 0 && anchorPoints.length() == 0 && storedEdgeLines.length() == 0 &&
           storedVertexPoints.length() == 0;
  }
  // Refills the arrays from the mesh (a mesh data object) at its current positions times world. Ids past the
  // mesh's current counts (marks left from before a topology edit) are skipped.
  void gather(const MObject& mesh, const MMatrix& world, int transformVisibility, const MIntArray& seams,
              const MIntArray& anchors, const MIntArray& storedEdges, const MIntArray& storedVertices);
};

class uvSelectLocator : public MPxLocatorNode {
 public:
  uvSelectLocator();
  ~uvSelectLocator() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;
  void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
            M3dView::DisplayStatus status) override;
  bool excludeAsLocator() const override;

  static void* creator();
  static MStatus initialize();

  static MTypeId id;
  static MString drawDbClassification;
  static MString drawRegistrantId;

  static MObject mInMesh;             // mIm: the mesh shape's outMesh
  static MObject mInWorldMatrix;      // mIwmtx: the mesh shape's parentMatrix[0]
  static MObject mInTransVisibile;    // mInTVis: the mesh transform's visibility
  static MObject edgeArray;           // earr: the seam edge ids
  static MObject ancorArray;          // ancarr: the anchor vertex ids
  static MObject edgeSelectionArray;  // esarr: the stored edge selection
  static MObject vertSelectionArray;  // vsarr: the stored vertex selection
  static MObject ktUvSelLocatorMessage;
  static MObject mOutPosition;        // mOpos: drives the mesh shape's visibility; never written

  // The mesh shape's own visibility from before this node drove it, given back when the node goes.
  bool shapeVisibilityBefore = true;

 private:
  uvMarkPoints marks_;  // as the last compute gathered them; the legacy draw shows these
};

// The integer ids an int-array plug or data handle's data holds; empty without data.
MIntArray intArrayOf(const MObject& data);
