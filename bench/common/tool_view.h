#pragma once
// What the benchmarks of the interactive tools set up around a tool without loading the plug-in: a fresh
// scene seen in a 640 x 480 view down the z axis, the mesh worked on hilited, the tool's feedback node made
// as a context's setup makes it and handed to the context, and the cursor put on a pixel.

#include <windows.h>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFnCamera.h>
#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>
#include <maya/MObject.h>
#include <maya/MPoint.h>
#include <maya/MPxNode.h>
#include <maya/MSelectionList.h>
#include <maya/MVector.h>

#include "cmd/host_state.h"
#include "dg/node_type.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "view/views.h"

namespace loom::bench {

// A fresh host and scene in a 640 x 480 view whose camera stands on the z axis, `distance` units from the
// origin, looking down it.
inline void freshViewDownZ(double distance) {
  loom::resetHostState();
  loom::dg::resetScene();
  MGlobal::executeCommand("loomView -e -size 640 480");
  MDagPath camera;
  M3dView::active3dView().getCamera(camera);
  MFnCamera(camera).set(MPoint(0, 0, distance), MVector(0, 0, -1), MVector(0, 1, 0), 0.8, 640.0 / 480.0);
}

// The plug-in's locator node type, registered as the plug-in registers it when it loads.
template <class Locator>
void registerLocator(const char* type) {
  loom::dg::registerNodeType(type, Locator::id, Locator::creator, Locator::initialize, MPxNode::kLocatorNode,
                             &Locator::drawDbClassification);
}

// The mesh as the only hilited object, as component editing on it has it.
inline void hiliteOnly(const MDagPath& mesh) {
  MSelectionList hilite;
  hilite.add(mesh);
  MGlobal::setHiliteList(hilite);
}

// A new feedback node of the locator type: its shape.
inline MObject makeFeedbackNode(const char* type) {
  MFnDagNode dag;
  MDagPath locator = MDagPath::getAPathTo(dag.create(type));
  locator.extendToShape();
  return locator.node();
}

// The context with the feedback node a context's setup would have made.
template <class Context>
struct WithFeedbackNode : Context {
  void useFeedbackNode(const MObject& node) {
    this->drawLocator = node;
    this->drawLocatorHandle = node;
  }
};

// The mouse cursor on the active view's pixel.
inline void placeCursor(short x, short y) {
  long sx = 0, sy = 0;
  loom::view::viewToScreen(loom::view::activeView(), x, y, sx, sy);
  loom::platform::setCursorPos(sx, sy);
}

}  // namespace loom::bench
