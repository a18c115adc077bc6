/*
 * Turns recorded MUIDrawManager calls into text, one line per call. describe(DrawCall) starts with
 * the call's name from kindName and appends the values that kind carries; DrawList::describe
 * applies it to every call in order. All numbers go through formatDouble, so a float colour
 * channel and a double width print the same way.
 */
#include "view/draw_list.h"

#include "core/number_format.h"

namespace loom::view {

namespace {

// Each enumerator gives the name of the MUIDrawManager method it records. The trailing "?" only
// answers a value outside the enumeration, since the switch has no default.
const char* kindName(DrawCall::Kind kind) {
  switch (kind) {
    case DrawCall::Kind::BeginDrawable: return "beginDrawable";
    case DrawCall::Kind::EndDrawable: return "endDrawable";
    case DrawCall::Kind::BeginXray: return "beginDrawInXray";
    case DrawCall::Kind::EndXray: return "endDrawInXray";
    case DrawCall::Kind::SetColor: return "setColor";
    case DrawCall::Kind::SetPointSize: return "setPointSize";
    case DrawCall::Kind::SetLineWidth: return "setLineWidth";
    case DrawCall::Kind::SetLineStyle: return "setLineStyle";
    case DrawCall::Kind::SetDepthPriority: return "setDepthPriority";
    case DrawCall::Kind::Point: return "point";
    case DrawCall::Kind::Points: return "points";
    case DrawCall::Kind::Line: return "line";
    case DrawCall::Kind::LineList: return "lineList";
    case DrawCall::Kind::LineStrip: return "lineStrip";
    case DrawCall::Kind::Mesh: return "mesh";
    case DrawCall::Kind::Circle: return "circle";
    case DrawCall::Kind::Rect: return "rect";
    case DrawCall::Kind::Text: return "text";
  }
  return "?";
}

// Maps a mesh's primitive number to its name by position in kNames: 0 gives "kPoints" and 4 gives
// "kTriangles". Anything below 0, or 6 and above, gives "?".
const char* primitiveName(int primitive) {
  static const char* const kNames[] = {"kPoints", "kLines", "kLineStrip", "kClosedLine", "kTriangles", "kTriStrip"};
  return primitive >= 0 && primitive < 6 ? kNames[primitive] : "?";
}

// The float overload widens to double, so both print through formatDouble.
std::string num(double v) { return formatDouble(v); }
std::string num(float v) { return formatDouble(static_cast<double>(v)); }

// Prints x, y and z separated by spaces; w is left out.
std::string point(const MPoint& p) { return num(p.x) + " " + num(p.y) + " " + num(p.z); }

}  // namespace

// Kinds that carry points read points[0] without checking, and Line also reads points[1], so a
// call of those kinds must hold that many points. A Mesh with primitive 5, 4 points and 6 indices
// reads "mesh kTriStrip 4 indices 6". The index and colour counts are only added when they are
// non-empty.
std::string describe(const DrawCall& call) {
  std::string line = kindName(call.kind);
  switch (call.kind) {
    case DrawCall::Kind::SetColor:
      line += " " + num(call.color.r) + " " + num(call.color.g) + " " + num(call.color.b) + " " + num(call.color.a);
      break;
    case DrawCall::Kind::SetPointSize:
    case DrawCall::Kind::SetLineWidth:
    case DrawCall::Kind::SetLineStyle:
    case DrawCall::Kind::SetDepthPriority: line += " " + num(call.value); break;
    case DrawCall::Kind::Point: line += " " + point(call.points[0]); break;
    case DrawCall::Kind::Line: line += " " + point(call.points[0]) + " " + point(call.points[1]); break;
    case DrawCall::Kind::Points:
    case DrawCall::Kind::LineList:
    case DrawCall::Kind::LineStrip: line += " " + std::to_string(call.points.size()); break;
    case DrawCall::Kind::Mesh:
      line += std::string(" ") + primitiveName(call.primitive) + " " + std::to_string(call.points.size());
      if (!call.indices.empty()) line += " indices " + std::to_string(call.indices.size());
      if (!call.colors.empty()) line += " colors " + std::to_string(call.colors.size());
      break;
    case DrawCall::Kind::Circle: line += " " + point(call.points[0]) + " r " + num(call.value); break;
    case DrawCall::Kind::Rect: line += " " + point(call.points[0]); break;
    case DrawCall::Kind::Text: line += " " + point(call.points[0]) + " \"" + call.text + "\""; break;
    // The begin and end kinds carry no values, so their line is the name alone.
    default: break;
  }
  return line;
}

// Reserves one line per call and keeps the calls' order.
std::vector<std::string> DrawList::describe() const {
  std::vector<std::string> lines;
  lines.reserve(calls.size());
  for (const DrawCall& call : calls) lines.push_back(view::describe(call));
  return lines;
}

}  // namespace loom::view
