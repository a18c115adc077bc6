// The pin display node: its attributes, the pinned points it computes, and its legacy (OpenGL 1.1) draw.
#include "core/pinLocator.h"

// windows.h comes before GL's header, as GL's header expects on Windows.
#include <windows.h>

#include <GL/gl.h>

#include <maya/MDataHandle.h>
#include <maya/MFnData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>
#include <maya/MPoint.h>

MTypeId pinLocator::id(0x112F8E);
MString pinLocator::drawDbClassification("drawdb/geometry/pinLocator");
MString pinLocator::drawRegistrantId("pinLocatorNodePlugin");

MObject pinLocator::pointArray;
MObject pinLocator::mInMesh;
MObject pinLocator::mInWorldMatrix;
MObject pinLocator::mInTransVisibile;
MObject pinLocator::mOutPosition;

namespace {

// A long that only the graph writes: not keyed, not saved.
MObject createFlagAttribute(const char* longName, const char* shortName, const char* failure) {
  MFnNumericAttribute fn;
  MStatus status;
  MObject attribute = fn.create(longName, shortName, MFnNumericData::kLong, 1, &status);
  if (!status) {
    MGlobal::displayError(failure);
    return attribute;
  }
  fn.setKeyable(false);
  fn.setStorable(false);
  return attribute;
}

}  // namespace

pinLocator::pinLocator() : visible_(false) {}
pinLocator::~pinLocator() = default;

void* pinLocator::creator() { return new pinLocator; }

MStatus pinLocator::initialize() {
  MStatus status;
  MFnTypedAttribute typed;
  pointArray = typed.create("pointArray", "parr", MFnData::kIntArray, MObject::kNullObj, &status);
  if (status) {
    typed.setKeyable(false);
    typed.setStorable(true);
    typed.setCached(false);
  } else {
    MGlobal::displayError("error creating generic attribute!");
  }
  mInMesh = typed.create("mInMesh", "mIm", MFnData::kMesh, MObject::kNullObj, &status);
  if (status) typed.setStorable(false);
  MFnMatrixAttribute matrix;
  mInWorldMatrix = matrix.create("mInWorldMatrix", "mIwmtx", MFnMatrixAttribute::kDouble);
  mInTransVisibile = createFlagAttribute("mInTransVisibile", "mInTVis", "error creating transparent attribute!");
  mOutPosition = createFlagAttribute("mOutPosition", "mOpos", "error creating outPosition attribute!");

  // Unlike the feedback node, a node missing an attribute would draw nothing useful: it does not register.
  for (const MObject* attribute : {&mInMesh, &mInWorldMatrix, &mInTransVisibile, &mOutPosition, &pointArray}) {
    status = addAttribute(*attribute);
    if (!status) {
      status.perror("addAttribute");
      return status;
    }
  }
  for (const MObject* input : {&pointArray, &mInMesh, &mInWorldMatrix, &mInTransVisibile}) {
    status = attributeAffects(*input, mOutPosition);
    if (!status) {
      status.perror("attributeAffects");
      return status;
    }
  }
  return MS::kSuccess;
}

MPointArray pinLocator::pinnedWorldPoints(const MObject& meshData, const MMatrix& worldMatrix, const MIntArray& ids) {
  MPointArray points;
  if (ids.length() == 0 || meshData.isNull()) return points;
  MStatus status;
  const MFnMesh mesh(meshData, &status);
  if (!status) return points;
  // Point by point: a handful of pins on a dense mesh costs the pins, not the mesh.
  const int count = mesh.numVertices();
  MPoint point;
  for (unsigned int i = 0; i < ids.length(); ++i) {
    if (ids[i] < 0 || ids[i] >= count) continue;
    mesh.getPoint(ids[i], point, MSpace::kObject);
    points.append(point * worldMatrix);
  }
  return points;
}

MStatus pinLocator::compute(const MPlug& plug, MDataBlock& data) {
  MStatus result = MS::kSuccess;
  if (plug == mOutPosition) {
    visible_ = data.inputValue(mInTransVisibile).asLong() == 1;
    MIntArray ids;
    const MObject idData = data.inputValue(pointArray).data();
    if (!idData.isNull()) MFnIntArrayData(idData).copyTo(ids);
    const MMatrix worldMatrix = data.inputValue(mInWorldMatrix).asMatrix();
    worldPoints_ = pinnedWorldPoints(data.inputValue(mInMesh).asMesh(), worldMatrix, ids);
    // The output keeps its default 1: the shape it drives stays visible.
  } else {
    result = MS::kUnknownParameter;
  }
  data.setClean(plug);
  return result;
}

void pinLocator::draw(M3dView& view, const MDagPath& /*path*/, M3dView::DisplayStyle /*style*/,
                      M3dView::DisplayStatus /*status*/) {
  // Pulled here as well: the host need not have evaluated the shape's visibility before this draw (a
  // hidden transform is not looked through), and the members must not show an older state.
  MPlug(thisMObject(), mOutPosition).asInt();
  if (!visible_ || worldPoints_.length() == 0) return;
  view.beginGL();
  glPushAttrib(0xFFFFF);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glEnable(GL_POINT_SMOOTH);
  glPointSize(8.0f);
  glBegin(GL_POINTS);
  for (unsigned int i = 0; i < worldPoints_.length(); ++i) {
    const MPoint& p = worldPoints_[i];
    glColor4f(0.0f, 1.0f, 0.0f, 1.0f);
    glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  }
  glEnd();
  glPopAttrib();
  glPopClientAttrib();
  glDisable(GL_BLEND);
  glDisable(GL_POINT_SMOOTH);
  view.endGL();
}

bool pinLocator::excludeAsLocator() const { return false; }
