// The quad draw tool's display node: it computes nothing and draws the two point lists the tool writes
// (world space): the free points the user has placed, as green dots, and the quad the tool proposes, as a
// translucent blue face. The legacy viewport draws it here; Viewport 2.0 through
// quadDrawLocatorDrawOverride. Both lists are storable, so a saved scene keeps the user's free points.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class quadDrawLocator : public MPxLocatorNode {
 public:
  quadDrawLocator();
  ~quadDrawLocator() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;
  void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
            M3dView::DisplayStatus status) override;
  bool excludeAsLocator() const override;

  static void* creator();
  static MStatus initialize();

  static MTypeId id;
  static MString drawDbClassification;
  static MString drawRegistrantId;

  static MObject pointArray;     // parr: the free points, in the order they were placed
  static MObject geoPointArray;  // geoparr: the proposed quad, four corners in drawing order, or none
  static MObject inWorldMatrix;  // iwmtx: kept for scenes that have it; nothing reads it
  static MObject outPosition;    // opos: what the lists affect, so that writing them redraws

  // A quad list is drawn only from four points on: fewer make no face (the attribute is the user's to set).
  static constexpr unsigned int kQuadCorners = 4;
};
