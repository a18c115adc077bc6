// The UV marking display node in Viewport 2.0: its inputs read again at every preparation, and the marks
// drawn with the draw manager in the legacy draw's order, sizes and colours.
#include "uvtools/UVLocatorDrawOverride.h"

#if LOOM_API_VERSION >= 201400

#include <maya/MColor.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MMatrix.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>

namespace {

// A plug of the node by name; a missing one is reported and reads as no value.
MPlug nodePlug(const MFnDependencyNode& node, const char* name, const char* failure) {
  // A failure is printed with the given message and an unset MPlug is returned, which callers test
  // with isNull or pass on to plugData.
  MStatus status;
  MPlug plug = node.findPlug(name, true, &status);
  if (!status) {
    status.perror(failure);
    return MPlug();
  }
  return plug;
}

// A null plug and a value that cannot be read both give a null MObject.
MObject plugData(const MPlug& plug) {
  MObject data;
  if (plug.isNull() || !plug.getValue(data)) return MObject();
  return data;
}

// The node's inputs gathered into marks, as the node's own compute gathers them.
void gather(const MObject& node, uvMarkPoints& marks) {
  const MFnDependencyNode fn(node);
  const MObject mesh = plugData(nodePlug(fn, "mInMesh", "cannot find mInMesh attribute"));
  // Visibility stays 1 when the plug is missing.
  int visibility = 1;
  const MPlug visibilityPlug = nodePlug(fn, "mInTVis", "cannot find mInTVis attribute");
  if (!visibilityPlug.isNull()) visibilityPlug.getValue(visibility);
  // MMatrix starts as the identity, and that stays the transform when no matrix data is found.
  MMatrix world;
  const MObject matrix = plugData(nodePlug(fn, "mIwmtx", "cannot find mIwmtx attribute"));
  if (!matrix.isNull()) world = MFnMatrixData(matrix).matrix();
  // The four index arrays are read the same way; each may be handed a null object when its plug is
  // missing or unreadable.
  const MIntArray seams = intArrayOf(plugData(nodePlug(fn, "earr", "cannot find earr attribute")));
  const MIntArray anchors = intArrayOf(plugData(nodePlug(fn, "ancarr", "cannot find ancarr attribute")));
  const MIntArray storedEdges = intArrayOf(plugData(nodePlug(fn, "esarr", "cannot find esarr attribute")));
  const MIntArray storedVertices = intArrayOf(plugData(nodePlug(fn, "vsarr", "cannot find vsarr attribute")));
  marks.gather(mesh, world, visibility, seams, anchors, storedEdges, storedVertices);
}

void expand(MBoundingBox& box, const MPointArray& points) {
  for (unsigned int i = 0; i < points.length(); ++i) box.expand(points[i]);
}

}  // namespace

// false: the host keeps the data after a draw instead of deleting it, and passes it back to
// prepareForDraw as oldData.
UVLocatorData::UVLocatorData() : MUserData(false) {}
UVLocatorData::~UVLocatorData() = default;

UVLocatorDrawOverride::UVLocatorDrawOverride(const MObject& obj) : locatorDrawOverrideFrame(obj) {}
UVLocatorDrawOverride::~UVLocatorDrawOverride() = default;

MHWRender::MPxDrawOverride* UVLocatorDrawOverride::creator(const MObject& obj) { return new UVLocatorDrawOverride(obj); }

// Gathers the marks again and grows the box to hold every seam, anchor, stored edge and stored
// vertex point; the box is grown and never cleared here.
void UVLocatorDrawOverride::drawnExtent(const MObject& node, MBoundingBox& box) const {
  uvMarkPoints marks;
  gather(node, marks);
  expand(box, marks.seamLines);
  expand(box, marks.anchorPoints);
  expand(box, marks.storedEdgeLines);
  expand(box, marks.storedVertexPoints);
}

MUserData* UVLocatorDrawOverride::prepareForDraw(const MDagPath& objPath, const MDagPath& /*cameraPath*/,
                                                 const MHWRender::MFrameContext& /*frameContext*/,
                                                 MUserData* oldData) {
  // Data from an earlier preparation is reused when it is of this type; anything else gets a new
  // UVLocatorData.
  auto* data = dynamic_cast<UVLocatorData*>(oldData);
  if (!data) data = new UVLocatorData;
  // Set to true at every preparation, before gathering, so no earlier value carries over.
  data->marks.visible = true;
  MStatus status;
  const MObject node = objPath.node(&status);
  if (status)
    gather(node, data->marks);
  else
    data->marks = uvMarkPoints();  // nothing gathered: what an earlier draw left is not drawn in its place
  data->drawOverrideInfo = objPath.getDrawOverrideInfo();
  return data;
}

void UVLocatorDrawOverride::addUIDrawables(const MDagPath& /*objPath*/, MHWRender::MUIDrawManager& drawManager,
                                           const MHWRender::MFrameContext& /*frameContext*/,
                                           const MUserData* userData) {
  const auto* data = dynamic_cast<const UVLocatorData*>(userData);
  // Nothing is drawn for data of another type, for marks flagged hidden, or for empty marks.
  if (!data || !data->marks.visible || data->marks.empty()) return;
  const uvMarkPoints& marks = data->marks;
  drawManager.beginDrawable();
  // Anchors are 14-pixel green points and stored vertices 6-pixel blue ones; the points go down
  // before the lines.
  drawManager.setPointSize(14.0f);
  for (unsigned int i = 0; i < marks.anchorPoints.length(); ++i) {
    drawManager.setColor(MColor(0.0f, 1.0f, 0.0f, 1.0f));
    drawManager.point(marks.anchorPoints[i]);
  }
  drawManager.setPointSize(6.0f);
  for (unsigned int i = 0; i < marks.storedVertexPoints.length(); ++i) {
    drawManager.setColor(MColor(0.0f, 0.0f, 1.0f, 1.0f));
    drawManager.point(marks.storedVertexPoints[i]);
  }
  // kLines joins points in consecutive pairs, so each seam edge takes two points; an empty list is
  // skipped.
  if (marks.seamLines.length() != 0) {
    drawManager.setLineWidth(9.0f);
    drawManager.setColor(MColor(1.0f, 1.0f, 1.0f, 1.0f));
    drawManager.mesh(MHWRender::MUIDrawManager::kLines, marks.seamLines);
  }
  if (marks.storedEdgeLines.length() != 0) {
    drawManager.setLineWidth(4.0f);
    drawManager.setColor(MColor(0.0f, 1.0f, 0.0f, 1.0f));
    drawManager.mesh(MHWRender::MUIDrawManager::kLines, marks.storedEdgeLines);
  }
  drawManager.endDrawable();
}

#endif
