#pragma once
// MHWRender::MUIDrawManager: what a draw override (addUIDrawables) or a Viewport 2.0 tool context draws:
// points, lines, meshes, circles, rectangles and text, in world space, each between beginDrawable() and
// endDrawable(). The headless host keeps the calls in order (tests read them) and draws them into the view.

#include <memory>

#include <maya/MColor.h>
#include <maya/MPoint.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MVector.h>

class MPointArray;
class MVectorArray;
class MColorArray;
class MUintArray;

namespace loom::view {
struct DrawList;
}

namespace MHWRender {

class MUIDrawManager {
 public:
  enum Primitive { kPoints, kLines, kLineStrip, kClosedLine, kTriangles, kTriStrip };
  enum TextAlignment { kLeft, kCenter, kRight };
  enum LineStyle { kSolid, kShortDotted, kShortDashed, kDashed, kDotted };
  enum Selectability { kAutomatic, kNonSelectable, kSelectable };

  MUIDrawManager();
  ~MUIDrawManager();
  MUIDrawManager(const MUIDrawManager&) = delete;
  MUIDrawManager& operator=(const MUIDrawManager&) = delete;

  void beginDrawable(Selectability selectability = kNonSelectable, unsigned int selectionName = 0);
  void endDrawable();
  void beginDrawInXray();
  void endDrawInXray();
  void setColor(const MColor& color);
  void setPointSize(float value);
  void setLineWidth(float value);
  void setLineStyle(LineStyle style);
  void setDepthPriority(unsigned int priority);

  void point(const MPoint& point);
  void points(const MPointArray& points, bool draw2D);
  void line(const MPoint& startPoint, const MPoint& endPoint);
  void lineList(const MPointArray& points, bool draw2D);
  void lineStrip(const MPointArray& points, bool draw2D);
  void mesh(Primitive mode, const MPointArray& position, const MVectorArray* normal = NULL,
            const MColorArray* color = NULL, const MUintArray* index = NULL, const MPointArray* texcoord = NULL);
  void circle(const MPoint& center, const MVector& normal, double radius, bool filled = false);
  void rect(const MPoint& center, const MVector& up, const MVector& normal, double scaleX, double scaleY,
            bool filled = false);
  void text(const MPoint& position, const MString& text, TextAlignment alignment = kLeft,
            const int* backgroundSize = NULL, const MColor* backgroundColor = NULL, bool dynamic = false);

  // What was drawn, for the host.
  const loom::view::DrawList& loomDrawList() const { return *list_; }
  loom::view::DrawList& loomDrawList() { return *list_; }

 private:
  std::unique_ptr<loom::view::DrawList> list_;
};

}  // namespace MHWRender
