#pragma once
// MPxLocatorNode: the base of a plug-in locator, a DAG shape that draws itself in the views.

#include <maya/M3dView.h>
#include <maya/MBoundingBox.h>
#include <maya/MPxNode.h>

class MDagPath;

class MPxLocatorNode : public MPxNode {
 public:
  MPxLocatorNode();
  ~MPxLocatorNode() override;

  MPxNode::Type type() const override { return kLocatorNode; }
  // The legacy (OpenGL) draw, called by a view's refresh.
  virtual void draw(M3dView& view, const MDagPath& path, M3dView::DisplayStyle style,
                    M3dView::DisplayStatus status);
  virtual bool isBounded() const;
  virtual MBoundingBox boundingBox() const;
  virtual bool excludeAsLocator() const;
  virtual bool isTransparent() const;
  virtual bool drawLast() const;
  virtual bool useClosestPointForSelection() const;
};
