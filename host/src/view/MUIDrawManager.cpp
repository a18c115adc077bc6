/*
 * Records Viewport 2.0 UI drawing calls instead of drawing them. Each call appends a DrawCall of
 * the matching kind to the DrawList the manager owns, with its points, colours and indices copied
 * in. Settings such as colour, line width or depth priority are appended as entries of their own
 * between geometry entries, in the order they were made. beginDrawable and endDrawable also keep a
 * count of drawables still open.
 */
#include <maya/MUIDrawManager.h>

#include <maya/MColorArray.h>
#include <maya/MPointArray.h>
#include <maya/MUintArray.h>
#include <maya/MVectorArray.h>

#include "view/draw_list.h"

using loom::view::DrawCall;
using Kind = loom::view::DrawCall::Kind;

namespace MHWRender {

namespace {

// Appends a default DrawCall, sets its kind, and returns the new element for the caller to fill
// in.
DrawCall& add(loom::view::DrawList& list, Kind kind) {
  list.calls.emplace_back();
  list.calls.back().kind = kind;
  return list.calls.back();
}

// Copies into a std::vector so the recorded call no longer depends on the caller's array once the
// method returns.
std::vector<MPoint> copyPoints(const MPointArray& points) {
  std::vector<MPoint> out(points.length());
  for (unsigned i = 0; i < points.length(); ++i) out[i] = points[i];
  return out;
}

}  // namespace

MUIDrawManager::MUIDrawManager() : list_(std::make_unique<loom::view::DrawList>()) {}
MUIDrawManager::~MUIDrawManager() = default;

void MUIDrawManager::beginDrawable(Selectability, unsigned int) {
  add(*list_, Kind::BeginDrawable);
  // openDrawables counts begin calls that have not yet been closed.
  ++list_->openDrawables;
}

void MUIDrawManager::endDrawable() {
  add(*list_, Kind::EndDrawable);
  // An unmatched end is still recorded, but the count never goes below zero.
  if (list_->openDrawables > 0) --list_->openDrawables;
}

void MUIDrawManager::beginDrawInXray() { add(*list_, Kind::BeginXray); }
void MUIDrawManager::endDrawInXray() { add(*list_, Kind::EndXray); }
void MUIDrawManager::setColor(const MColor& color) { add(*list_, Kind::SetColor).color = color; }
void MUIDrawManager::setPointSize(float value) { add(*list_, Kind::SetPointSize).value = static_cast<double>(value); }
void MUIDrawManager::setLineWidth(float value) { add(*list_, Kind::SetLineWidth).value = static_cast<double>(value); }
// The line-style enum and the depth priority go into the same numeric value field that holds sizes
// and radii.
void MUIDrawManager::setLineStyle(LineStyle style) { add(*list_, Kind::SetLineStyle).value = style; }
void MUIDrawManager::setDepthPriority(unsigned int priority) { add(*list_, Kind::SetDepthPriority).value = priority; }

void MUIDrawManager::point(const MPoint& p) { add(*list_, Kind::Point).points = {p}; }

void MUIDrawManager::points(const MPointArray& pts, bool draw2D) {
  DrawCall& call = add(*list_, Kind::Points);
  call.points = copyPoints(pts);
  // For points and lines, flag carries draw2D; for circle and rect it carries filled.
  call.flag = draw2D;
}

void MUIDrawManager::line(const MPoint& startPoint, const MPoint& endPoint) {
  add(*list_, Kind::Line).points = {startPoint, endPoint};
}

void MUIDrawManager::lineList(const MPointArray& pts, bool draw2D) {
  DrawCall& call = add(*list_, Kind::LineList);
  call.points = copyPoints(pts);
  call.flag = draw2D;
}

void MUIDrawManager::lineStrip(const MPointArray& pts, bool draw2D) {
  DrawCall& call = add(*list_, Kind::LineStrip);
  call.points = copyPoints(pts);
  call.flag = draw2D;
}

// Normals and the last array argument are ignored. Colours and indices are copied only when their
// pointers are non-null.
void MUIDrawManager::mesh(Primitive mode, const MPointArray& position, const MVectorArray*, const MColorArray* color,
                          const MUintArray* index, const MPointArray*) {
  DrawCall& call = add(*list_, Kind::Mesh);
  call.primitive = mode;
  call.points = copyPoints(position);
  if (color)
    for (unsigned i = 0; i < color->length(); ++i) call.colors.push_back((*color)[i]);
  if (index)
    for (unsigned i = 0; i < index->length(); ++i) call.indices.push_back((*index)[i]);
}

void MUIDrawManager::circle(const MPoint& center, const MVector& normal, double radius, bool filled) {
  DrawCall& call = add(*list_, Kind::Circle);
  call.points = {center};
  call.normal = normal;
  // value holds the radius, and points holds only the centre.
  call.value = radius;
  call.flag = filled;
}

void MUIDrawManager::rect(const MPoint& center, const MVector& up, const MVector& normal, double scaleX,
                          double scaleY, bool filled) {
  DrawCall& call = add(*list_, Kind::Rect);
  call.points = {center};
  call.up = up;
  call.normal = normal;
  call.scaleX = scaleX;
  call.scaleY = scaleY;
  call.flag = filled;
}

// Only the position and the string are kept; the alignment and the remaining arguments are
// dropped.
void MUIDrawManager::text(const MPoint& position, const MString& text, TextAlignment, const int*, const MColor*,
                          bool) {
  DrawCall& call = add(*list_, Kind::Text);
  call.points = {position};
  call.text = text.asChar();
}

}  // namespace MHWRender
