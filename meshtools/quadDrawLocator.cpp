// The quad draw node: its attributes and its legacy (OpenGL 1.1) draw.
#include "meshtools/quadDrawLocator.h"

// windows.h comes before GL's header, as GL's header expects on Windows.
#include <windows.h>

#include <GL/gl.h>

#include <maya/MFnData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MGlobal.h>
#include <maya/MPointArray.h>

#include "core/drawLocator.h"

// Registers the node type together with the drawDb classification and the registrant id that the
// Viewport 2.0 override is found under.
MTypeId quadDrawLocator::id(0x112F91);
MString quadDrawLocator::drawDbClassification("drawdb/geometry/quadDrawLocator");
MString quadDrawLocator::drawRegistrantId("quadDrawLocatorNodePlugin");

MObject quadDrawLocator::pointArray;
MObject quadDrawLocator::geoPointArray;
MObject quadDrawLocator::inWorldMatrix;
MObject quadDrawLocator::outPosition;

namespace {

// Only shows the error: initialize goes on with the next attribute either way.
void reportFailure(const MStatus& status, const char* message) {
  if (!status) MGlobal::displayError(message);
}

// glVertex3f takes floats, so each double coordinate is narrowed for the legacy draw.
void vertex(const MPoint& p) { glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); }

}  // namespace

quadDrawLocator::quadDrawLocator() = default;
quadDrawLocator::~quadDrawLocator() = default;

void* quadDrawLocator::creator() { return new quadDrawLocator; }

MStatus quadDrawLocator::initialize() {
  pointArray = createArrayAttribute("pointArray", "parr", MFnData::kPointArray);
  reportFailure(addAttribute(pointArray), "error adding PointArray attribute!");
  geoPointArray = createArrayAttribute("geoPointArray", "geoparr", MFnData::kPointArray);
  reportFailure(addAttribute(geoPointArray), "error adding GeoPointArray attribute!");

  MFnMatrixAttribute matrix;
  inWorldMatrix = matrix.create("inWorldMatrix", "iwmtx", MFnMatrixAttribute::kDouble);
  const MStatus added = addAttribute(inWorldMatrix);
  if (!added) added.perror("addAttribute");

  MFnNumericAttribute numeric;
  MStatus status;
  // An output with a default of 1 that is neither keyable nor storable, so a saved scene carries
  // only the two lists.
  outPosition = numeric.create("outPosition", "opos", MFnNumericData::kLong, 1, &status);
  if (status) {
    numeric.setKeyable(false);
    numeric.setStorable(false);
  } else {
    MGlobal::displayError("error creating outPosition attribute!");
  }
  reportFailure(addAttribute(outPosition), "error adding outPosition attribute!");

  // Both affects relations need their attributes added first; with them, writing either list
  // dirties outPosition.
  reportFailure(attributeAffects(pointArray, outPosition), "error setting point attribute dependency!");
  reportFailure(attributeAffects(geoPointArray, outPosition), "error setting geo point attribute dependency!");
  // The node type registers whatever failed above: a node that draws less is better than no tool.
  return MS::kSuccess;
}

// outPosition carries no value that matters: the plug is only marked clean, so the dirtying it
// receives is all that counts.
MStatus quadDrawLocator::compute(const MPlug& plug, MDataBlock& data) { return data.setClean(plug); }

void quadDrawLocator::draw(M3dView& view, const MDagPath& /*path*/, M3dView::DisplayStyle /*style*/,
                           M3dView::DisplayStatus /*status*/) {
  MPointArray points;
  MPointArray quad;
  // A list that cannot be read counts as empty, and the draw returns early when neither list has
  // anything to show.
  const bool pointsReadable = readPointArrayPlug(MPlug(thisMObject(), pointArray), points);
  const bool quadReadable = readPointArrayPlug(MPlug(thisMObject(), geoPointArray), quad);
  const bool drawPoints = pointsReadable && points.length() != 0;
  // GL_POLYGON takes every point in the list, so a list of more than four points is drawn with all
  // of them.
  const bool drawQuad = quadReadable && quad.length() >= kQuadCorners;
  if (!drawPoints && !drawQuad) return;

  view.beginGL();
  // The enable and stipple groups too: blending and the stipple pattern are the host's again afterwards.
  glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_ENABLE_BIT | GL_POLYGON_STIPPLE_BIT);
  // glPolygonStipple reads its pattern through the pixel unpack state, which belongs to this
  // client group and is restored afterwards.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  // The same 8-pixel dots as the Viewport 2.0 draw.
  glPointSize(8.0f);
  if (drawPoints) {
    glBegin(GL_POINTS);
    for (unsigned int i = 0; i < points.length(); ++i) {
      glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
      vertex(points[i]);
    }
    glEnd();
  }
  // Blending is turned on even when only points are drawn; the 0.8 alpha of the quad is what makes
  // it translucent.
  glEnable(GL_BLEND);
  if (drawQuad) {
    glEnable(GL_POLYGON_STIPPLE);
    glPolygonStipple(drawLocator::stipplePattern);
    glBegin(GL_POLYGON);
    for (unsigned int i = 0; i < quad.length(); ++i) {
      glColor4f(0.2f, 0.2f, 1.0f, 0.8f);
      vertex(quad[i]);
    }
    glEnd();
  }
  // Pops the point size, current color, blend and stipple enables, and stipple pattern back to
  // what the host had.
  glPopAttrib();
  glPopClientAttrib();
  view.endGL();
}

// Returning false puts the node under the viewport's locator display filter, so hiding locators
// hides the dots and the quad as well.
bool quadDrawLocator::excludeAsLocator() const { return false; }
