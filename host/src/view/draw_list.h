#pragma once
// The calls made on an MUIDrawManager, in order, with their values: what the views draw, and what tests
// read (describe() gives one line per call, e.g. "setColor 1 0 0 1", "mesh kTriStrip 4").

#include <string>
#include <vector>

#include <maya/MColor.h>
#include <maya/MPoint.h>
#include <maya/MVector.h>

namespace loom::view {

struct DrawCall {
  enum class Kind {
    BeginDrawable,
    EndDrawable,
    BeginXray,
    EndXray,
    SetColor,
    SetPointSize,
    SetLineWidth,
    SetLineStyle,
    SetDepthPriority,
    Point,
    Points,
    Line,
    LineList,
    LineStrip,
    Mesh,
    Circle,
    Rect,
    Text
  };
  Kind kind = Kind::BeginDrawable;
  MColor color;
  double value = 0.0;  // sizes, widths, styles, priorities, the radius
  int primitive = 0;   // MUIDrawManager::Primitive of a mesh
  bool flag = false;   // draw2D, filled
  std::vector<MPoint> points;
  std::vector<MColor> colors;
  std::vector<unsigned int> indices;
  MVector normal;
  MVector up;
  double scaleX = 0.0;
  double scaleY = 0.0;
  std::string text;
};

struct DrawList {
  std::vector<DrawCall> calls;
  int openDrawables = 0;

  // One line per call: its name and its main values (points are counted, not listed).
  std::vector<std::string> describe() const;
};

std::string describe(const DrawCall& call);

}  // namespace loom::view
