// The UV marking display node: its attributes, the gathering of its points and its legacy (OpenGL 1.1) draw.
#include "uvtools/uvSelectLocator.h"

// windows.h comes before GL's header, as GL's header expects on Windows.
#include <windows.h>

#include <GL/gl.h>

#include <maya/MDataHandle.h>
#include <maya/MFnData.h>
#include <maya/MFnIntArrayData.h>
#include <maya/MFnMatrixAttribute.h>
#include <maya/MFnMesh.h>
#include <maya/MFnMessageAttribute.h>
#include <maya/MFnNumericAttribute.h>
#include <maya/MFnNumericData.h>
#include <maya/MFnTypedAttribute.h>
#include <maya/MGlobal.h>

MTypeId uvSelectLocator::id(0x112F94);
MString uvSelectLocator::drawDbClassification("drawdb/geometry/uvLocator");
MString uvSelectLocator::drawRegistrantId("uvLocatorNodePlugin");

MObject uvSelectLocator::mInMesh;
MObject uvSelectLocator::mInWorldMatrix;
MObject uvSelectLocator::mInTransVisibile;
MObject uvSelectLocator::edgeArray;
MObject uvSelectLocator::ancorArray;
MObject uvSelectLocator::edgeSelectionArray;
MObject uvSelectLocator::vertSelectionArray;
MObject uvSelectLocator::ktUvSelLocatorMessage;
MObject uvSelectLocator::mOutPosition;

namespace {

// An id array the marking attributes feed: not keyed, saved, not cached.
MObject createIdArrayAttribute(const char* longName, const char* shortName) {
  // On failure the attribute comes back without its flags set; the error is only displayed.
  MFnTypedAttribute fn;
  MStatus status;
  MObject attribute = fn.create(longName, shortName, MFnData::kIntArray, MObject::kNullObj, &status);
  if (!status) {
    MGlobal::displayError("error creating generic attribute!");
    return attribute;
  }
  fn.setKeyable(false);
  fn.setStorable(true);
  fn.setCached(false);
  return attribute;
}

// Creates an int attribute with default 1, neither keyed nor saved. The default makes visibility
// "shown" until connected and gives the output its kept value.
MObject createIntAttribute(const char* longName, const char* shortName, const char* failure) {
  MFnNumericAttribute fn;
  MStatus status;
  MObject attribute = fn.create(longName, shortName, MFnNumericData::kInt, 1, &status);
  if (!status) {
    MGlobal::displayError(failure);
    return attribute;
  }
  fn.setKeyable(false);
  fn.setStorable(false);
  return attribute;
}

// The mesh keeps its points in single precision; the point read holds exactly those values.
void appendWorldPoint(const MFnMesh& mesh, int vertex, const MMatrix& world, MPointArray& out) {
  // Points are read in object space and moved by the world matrix passed in.
  MPoint p;
  mesh.getPoint(vertex, p, MSpace::kObject);
  out.append(p * world);
}

// The two ends of each edge, in the edge's own order; ids the mesh no longer has are skipped.
void appendEdgeLines(const MFnMesh& mesh, const MIntArray& edges, const MMatrix& world, MPointArray& out) {
  const int edgeCount = mesh.numEdges();
  for (unsigned int i = 0; i < edges.length(); ++i) {
    // Bounds are checked so stale ids left after a topology change are dropped; seams {3, 99} on a
    // 50-edge mesh add two points, both for edge 3.
    if (edges[i] < 0 || edges[i] >= edgeCount) continue;
    int2 ends;
    // An edge whose ends cannot be read adds no points, so every kept edge adds exactly one pair.
    if (!mesh.getEdgeVertices(edges[i], ends)) continue;
    appendWorldPoint(mesh, ends[0], world, out);
    appendWorldPoint(mesh, ends[1], world, out);
  }
}

// Vertex ids outside the mesh are dropped the same way as edge ids.
void appendVertexPoints(const MFnMesh& mesh, const MIntArray& vertices, const MMatrix& world, MPointArray& out) {
  const int vertexCount = mesh.numVertices();
  for (unsigned int i = 0; i < vertices.length(); ++i)
    if (vertices[i] >= 0 && vertices[i] < vertexCount) appendWorldPoint(mesh, vertices[i], world, out);
}

// Legacy GL takes the coordinates as floats, narrowed from MPoint's doubles.
void vertex(const MPoint& p) { glVertex3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)); }

// One element of the draw: points (GL_POINTS) or separate segments (GL_LINES), every vertex in one colour.
void drawElement(GLenum primitive, const MPointArray& points, float r, float g, float b) {
  // GL_LINES pairs consecutive points, which appendEdgeLines writes two per edge.
  glBegin(primitive);
  for (unsigned int i = 0; i < points.length(); ++i) {
    glColor4f(r, g, b, 1.0f);
    vertex(points[i]);
  }
  glEnd();
}

}  // namespace

// Null data, such as an unset attribute, or data that is not an int array gives an empty array, so
// that mark set draws nothing.
MIntArray intArrayOf(const MObject& data) {
  if (data.isNull()) return MIntArray();
  MStatus status;
  MFnIntArrayData fn(data, &status);
  return status ? fn.array() : MIntArray();
}

void uvMarkPoints::gather(const MObject& mesh, const MMatrix& world, int transformVisibility, const MIntArray& seams,
                          const MIntArray& anchors, const MIntArray& storedEdges, const MIntArray& storedVertices) {
  // Marks are visible only when the transform visibility is exactly 1.
  visible = transformVisibility == 1;
  seamLines.clear();
  anchorPoints.clear();
  storedEdgeLines.clear();
  storedVertexPoints.clear();
  MStatus status;
  const MFnMesh fn(mesh, &status);
  // All four arrays are emptied before the mesh is checked, so a lost mesh connection erases old
  // marks instead of leaving them drawn.
  if (mesh.isNull() || !status) return;
  appendEdgeLines(fn, seams, world, seamLines);
  appendVertexPoints(fn, anchors, world, anchorPoints);
  appendEdgeLines(fn, storedEdges, world, storedEdgeLines);
  appendVertexPoints(fn, storedVertices, world, storedVertexPoints);
}

uvSelectLocator::uvSelectLocator() = default;
uvSelectLocator::~uvSelectLocator() = default;

void* uvSelectLocator::creator() { return new uvSelectLocator; }

// Every input affects mOutPosition, so any change to the mesh, matrix, visibility or id arrays
// dirties the output that draw reads.
MStatus uvSelectLocator::initialize() {
  MFnTypedAttribute typed;
  mInMesh = typed.create("mInMesh", "mIm", MFnData::kMesh);
  // The mesh comes only through its connection and is not saved with the node.
  typed.setStorable(false);
  MFnMatrixAttribute matrix;
  mInWorldMatrix = matrix.create("mInWorldMatrix", "mIwmtx", MFnMatrixAttribute::kDouble);
  mInTransVisibile = createIntAttribute("mInTransVisibile", "mInTVis", "error creating transparent attribute!");
  edgeArray = createIdArrayAttribute("edgeArray", "earr");
  ancorArray = createIdArrayAttribute("ancorArray", "ancarr");
  edgeSelectionArray = createIdArrayAttribute("edgeSelectionArray", "esarr");
  vertSelectionArray = createIdArrayAttribute("vertSelectionArray", "vsarr");

  MFnMessageAttribute message;
  MStatus status;
  ktUvSelLocatorMessage = message.create("ktUvSelLocatorMessage", "ktuvSelLocatorMessage", &status);
  if (status) {
    message.setKeyable(false);
    message.setStorable(true);
    message.setCached(false);
  } else {
    MGlobal::displayError("error creating selected object message attribute!");
  }
  mOutPosition = createIntAttribute("mOutPosition", "mOpos", "error creating outPosition attribute!");
  // The output is read-only, so only compute sets it.
  MFnNumericAttribute(mOutPosition).setWritable(false);

  // The message attribute and the output are added after these inputs and are left out of the
  // affects loop.
  const MObject inputs[] = {mInMesh, mInWorldMatrix, mInTransVisibile, edgeArray, ancorArray, edgeSelectionArray,
                            vertSelectionArray};
  for (const MObject& attribute : inputs) {
    status = addAttribute(attribute);
    if (!status) {
      status.perror("addAttribute");
      return status;
    }
  }
  for (const MObject& attribute : {ktUvSelLocatorMessage, mOutPosition}) {
    status = addAttribute(attribute);
    if (!status) {
      status.perror("addAttribute");
      return status;
    }
  }
  for (const MObject& attribute : inputs) {
    status = attributeAffects(attribute, mOutPosition);
    if (!status) {
      status.perror("attributeAffects");
      return status;
    }
  }
  return MS::kSuccess;
}

MStatus uvSelectLocator::compute(const MPlug& plug, MDataBlock& data) {
  const MDataHandle meshHandle = data.inputValue(mInMesh);
  const MDataHandle matrixHandle = data.inputValue(mInWorldMatrix);
  const MDataHandle visibilityHandle = data.inputValue(mInTransVisibile);
  const MDataHandle seamsHandle = data.inputValue(edgeArray);
  const MDataHandle anchorsHandle = data.inputValue(ancorArray);
  const MDataHandle storedEdgesHandle = data.inputValue(edgeSelectionArray);
  const MDataHandle storedVerticesHandle = data.inputValue(vertSelectionArray);
  // The output handle is taken before the plug check, whatever plug is asked for.
  data.outputValue(mOutPosition);
  // Plugs other than the output are marked clean and refused.
  if (plug != mOutPosition) {
    data.setClean(plug);
    return MS::kUnknownParameter;
  }
  marks_.gather(meshHandle.asMesh(), matrixHandle.asMatrix(), visibilityHandle.asInt(), intArrayOf(seamsHandle.data()),
                intArrayOf(anchorsHandle.data()), intArrayOf(storedEdgesHandle.data()),
                intArrayOf(storedVerticesHandle.data()));
  // The output keeps its value (1), so that the mesh shape it drives stays visible.
  data.setClean(plug);
  return MS::kSuccess;
}

void uvSelectLocator::draw(M3dView& view, const MDagPath& /*path*/, M3dView::DisplayStyle /*style*/,
                           M3dView::DisplayStatus /*status*/) {
  // Reading the output computes the marks again when an input changed: the mesh shape's visibility, which
  // pulls it too, is not read while the mesh's transform is hidden.
  MPlug(thisMObject(), mOutPosition).asInt();
  // Nothing is drawn while the transform is hidden or no marks were gathered.
  if (!marks_.visible || marks_.empty()) return;
  view.beginGL();
  // The pushes save the GL state that the smoothing, sizes, widths and colours below change, and
  // the pops restore it before endGL.
  glPushAttrib(0xFFFFF);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glEnable(GL_POINT_SMOOTH);
  glPointSize(14.0f);
  // Anchors are drawn as large green points, stored vertices as small blue ones, seams as wide
  // white lines and stored edges as thinner green lines, in that order.
  drawElement(GL_POINTS, marks_.anchorPoints, 0.0f, 1.0f, 0.0f);
  glPointSize(6.0f);
  drawElement(GL_POINTS, marks_.storedVertexPoints, 0.0f, 0.0f, 1.0f);
  glLineWidth(9.0f);
  drawElement(GL_LINES, marks_.seamLines, 1.0f, 1.0f, 1.0f);
  glLineWidth(4.0f);
  drawElement(GL_LINES, marks_.storedEdgeLines, 0.0f, 1.0f, 0.0f);
  glPopAttrib();
  glPopClientAttrib();
  view.endGL();
}

// Returning false keeps the node from being treated as a locator by the view's locator display
// filter.
bool uvSelectLocator::excludeAsLocator() const { return false; }
