// The feedback node of the interactive tools: it computes nothing and draws what the tools write into its
// arrays (all world space): the points a stroke affects coloured by their weights, the brush ring, and the
// preselected component (1 point a vertex, 2 an edge, more a face). The legacy viewport draws it here;
// Viewport 2.0 through DrawLocatorDrawOverride.
#pragma once

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MDataBlock.h>
#include <maya/MDoubleArray.h>
#include <maya/MFnData.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MPointArray.h>
#include <maya/MPxLocatorNode.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

class drawLocator : public MPxLocatorNode {
 public:
  drawLocator();
  ~drawLocator() override;

  MStatus compute(const MPlug& plug, MDataBlock& data) override;
  void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
            M3dView::DisplayStatus status) override;
  bool excludeAsLocator() const override;

  static void* creator();
  static MStatus initialize();

  static MTypeId id;
  static MString drawDbClassification;
  static MString drawRegistrantId;

  static MObject pointArray;          // parr: the points a stroke affects
  static MObject ssRadiusValArray;    // ssrparr: their weights, 0..1, one per point
  static MObject radiusPointArray;    // rparr: the brush ring, one closed line
  static MObject componentPointArray; // cparr: the preselected component
  static MObject outPosition;         // opos: what the arrays affect, so that writing them redraws

  // The legacy face fill: a checkerboard of single pixels, 32 rows of 4 bytes.
  static const unsigned char stipplePattern[128];
};

// What the node holds, read from its plugs, and what of it is drawn.
struct drawLocatorArrays {
  bool drawPoints = true;
  bool drawRing = true;
  bool drawComponent = true;
  MPointArray points;
  MDoubleArray weights;
  MPointArray ring;
  MPointArray component;

  // Points and weights are drawn only as pairs: unequal or empty arrays draw none.
  void decideWhatToDraw() {
    drawPoints = points.length() != 0 && points.length() == weights.length();
    drawRing = ring.length() != 0;
    drawComponent = component.length() != 0;
  }
};

// A generic attribute that takes one kind of array data; the tools write it, nothing keys or caches it. A
// failed creation is shown and answered as it is.
MObject createArrayAttribute(const char* longName, const char* shortName, MFnData::Type accepts);

// Reads one point-array or double-array attribute of a node; false (out untouched) when it holds no data.
bool readPointArrayPlug(const MPlug& plug, MPointArray& out);
bool readDoubleArrayPlug(const MPlug& plug, MDoubleArray& out);
