// The feedback node: its attributes and its legacy (OpenGL 1.1) draw.
#include "core/drawLocator.h"

// windows.h comes before GL's header, as GL's header expects on Windows.
#include <windows.h>

#include <GL/gl.h>

#include <maya/MFnData.h>
#include <maya/MFnDoubleArrayData.h>
#include <maya/MFnGenericAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnPointArrayData.h>
#include <maya/MGlobal.h>

// The classification string is what the host matches to find this node's Viewport 2.0 draw
// override, which is registered under the same string and registrant id.
MTypeId drawLocator::id(0x112F8D);
MString drawLocator::drawDbClassification("drawdb/geometry/drawLocator");
MString drawLocator::drawRegistrantId("drawLocatorNodePlugin");

// Filled by initialize when the node type is registered; until then they are null, and readArrays
// and the plug constructors depend on them.
MObject drawLocator::pointArray;
MObject drawLocator::ssRadiusValArray;
MObject drawLocator::radiusPointArray;
MObject drawLocator::componentPointArray;
MObject drawLocator::outPosition;

namespace {

// Only shows the message: the failed status goes no further, so initialize carries on with the
// next attribute.
void reportFailure(const MStatus& status, const char* message) {
  if (!status) MGlobal::displayError(message);
}

// Weights are read only when points were, and decideWhatToDraw then drops the points unless both
// counts match; for example 5 points with 4 weights draw no points, while the ring and component
// still draw.
drawLocatorArrays readArrays(const MObject& node) {
  drawLocatorArrays arrays;
  if (readPointArrayPlug(MPlug(node, drawLocator::pointArray), arrays.points))
    readDoubleArrayPlug(MPlug(node, drawLocator::ssRadiusValArray), arrays.weights);
  readPointArrayPlug(MPlug(node, drawLocator::radiusPointArray), arrays.ring);
  readPointArrayPlug(MPlug(node, drawLocator::componentPointArray), arrays.component);
  arrays.decideWhatToDraw();
  return arrays;
}

void vertex(const MPoint& p) { glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); }

// Relies on weights being at least as long as points, which readArrays guarantees; a weight of
// 0.25 gives the colour (0.75, 0.25, 0.25).
void drawWeightedPoints(const MPointArray& points, const MDoubleArray& weights) {
  glPointSize(8.0f);
  glBegin(GL_POINTS);
  for (unsigned int i = 0; i < points.length(); ++i) {
    const float w = static_cast<float>(weights[i]);  // weight 1 cyan, 0 red
    glColor4f(1.0f - w, w, w, 1.0f);
    vertex(points[i]);
  }
  glEnd();
}

// GL_LINE_LOOP joins the last point back to the first; setUp's circle already repeats its first
// point, so that closing segment has zero length.
void drawRing(const MPointArray& ring) {
  glLineWidth(4.0f);
  glBegin(GL_LINE_LOOP);
  for (unsigned int i = 0; i < ring.length(); ++i) {
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    vertex(ring[i]);
  }
  glEnd();
}

// The count decides the kind: for the legacy view fillHighlight writes a face's corners, so
// GL_POLYGON fills the face outline.
void drawComponent(const MPointArray& component) {
  const unsigned int n = component.length();
  if (n == 1) {
    glPointSize(8.0f);
    glBegin(GL_POINTS);
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    vertex(component[0]);
    glEnd();
  } else if (n == 2) {
    glLineWidth(3.0f);
    glBegin(GL_LINE_LOOP);
    glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
    vertex(component[0]);
    vertex(component[1]);
    glEnd();
  } else {
    // Stipple stays enabled when this returns; draw pops the attributes it pushed before drawing.
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(drawLocator::stipplePattern);
    glBegin(GL_POLYGON);
    glColor4f(0.2f, 0.2f, 1.0f, 0.8f);
    for (unsigned int i = 0; i < n; ++i) vertex(component[i]);
    glEnd();
  }
}

}  // namespace

// Sixteen row pairs of eight bytes fill the 128 bytes; the macro is undefined at once so it
// reaches no other code.
const unsigned char drawLocator::stipplePattern[128] = {
#define LOOM_ROW_PAIR 0xAA, 0xAA, 0xAA, 0xAA, 0x55, 0x55, 0x55, 0x55
    LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR,
    LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR, LOOM_ROW_PAIR,
    LOOM_ROW_PAIR, LOOM_ROW_PAIR
#undef LOOM_ROW_PAIR
};

// When creation fails the attribute is returned without its accepted type, and initialize still
// tries to add it.
MObject createArrayAttribute(const char* longName, const char* shortName, MFnData::Type accepts) {
  MFnGenericAttribute fn;
  MStatus status;
  MObject attribute = fn.create(longName, shortName, &status);
  if (!status) {
    MGlobal::displayError("error creating generic attribute!");
    return attribute;
  }
  fn.addAccept(accepts);
  fn.setKeyable(false);
  fn.setCached(false);
  return attribute;
}

// On success out is replaced by the plug's array; a plug holding another data type fails the
// function set and returns false.
bool readPointArrayPlug(const MPlug& plug, MPointArray& out) {
  MObject data;
  if (!plug.getValue(data) || data.isNull()) return false;
  MStatus status;
  MFnPointArrayData fn(data, &status);
  if (!status) return false;
  return static_cast<bool>(fn.copyTo(out));
}

bool readDoubleArrayPlug(const MPlug& plug, MDoubleArray& out) {
  MObject data;
  if (!plug.getValue(data) || data.isNull()) return false;
  MStatus status;
  MFnDoubleArrayData fn(data, &status);
  if (!status) return false;
  return static_cast<bool>(fn.copyTo(out));
}

drawLocator::drawLocator() = default;
drawLocator::~drawLocator() = default;

void* drawLocator::creator() { return new drawLocator; }

// Every attribute is added before attributeAffects links it to outPosition, since the links need
// attributes the node type already has.
MStatus drawLocator::initialize() {
  pointArray = createArrayAttribute("pointArray", "parr", MFnData::kPointArray);
  reportFailure(addAttribute(pointArray), "error adding PointArray attribute!");
  ssRadiusValArray = createArrayAttribute("ssRadiusValArray", "ssrparr", MFnData::kDoubleArray);
  reportFailure(addAttribute(ssRadiusValArray), "error adding RadiusValueArray attribute!");
  radiusPointArray = createArrayAttribute("radiusPointArray", "rparr", MFnData::kPointArray);
  reportFailure(addAttribute(radiusPointArray), "error adding Radius PointArray attribute!");
  componentPointArray = createArrayAttribute("componentPointArray", "cparr", MFnData::kPointArray);
  reportFailure(addAttribute(componentPointArray), "error adding Component PointArray attribute!");

  MFnNumericAttribute numeric;
  MStatus status;
  // A long with default 1 that is not stored: it holds no meaningful value and exists only to be
  // dirtied by the four arrays.
  outPosition = numeric.create("outPosition", "opos", MFnNumericData::kLong, 1, &status);
  if (status) {
    numeric.setKeyable(false);
    numeric.setStorable(false);
  } else {
    MGlobal::displayError("error creating outPosition attribute!");
  }
  reportFailure(addAttribute(outPosition), "error adding outPosition attribute!");

  reportFailure(attributeAffects(pointArray, outPosition), "error setting point attribute dependency!");
  reportFailure(attributeAffects(ssRadiusValArray, outPosition), "error setting geo point attribute dependency!");
  reportFailure(attributeAffects(radiusPointArray, outPosition), "error setting radius point attribute dependency!");
  reportFailure(attributeAffects(componentPointArray, outPosition),
                "error setting component point attribute dependency!");
  // The node type registers whatever failed above: a node that draws less is better than no tools.
  return MS::kSuccess;
}

// The node computes nothing: marking the plug clean is enough, because the dirtying of outPosition
// is what triggers the redraw.
MStatus drawLocator::compute(const MPlug& plug, MDataBlock& data) { return data.setClean(plug); }

void drawLocator::draw(M3dView& view, const MDagPath& /*path*/, M3dView::DisplayStyle /*style*/,
                       M3dView::DisplayStatus /*status*/) {
  // The arrays are read fresh at every draw, so nothing is kept from earlier draws; with all three
  // empty, beginGL is never called.
  const drawLocatorArrays arrays = readArrays(thisMObject());
  if (!arrays.drawPoints && !arrays.drawRing && !arrays.drawComponent) return;
  view.beginGL();
  // The attribute and client pushes are undone just below, so the colours, sizes and stipple set
  // here go no further than this draw.
  glPushAttrib(0xFFFFF);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  if (arrays.drawPoints) drawWeightedPoints(arrays.points, arrays.weights);
  if (arrays.drawRing) drawRing(arrays.ring);
  if (arrays.drawComponent) drawComponent(arrays.component);
  glPopAttrib();
  glPopClientAttrib();
  glDisable(GL_BLEND);
  view.endGL();
}

bool drawLocator::excludeAsLocator() const { return false; }
