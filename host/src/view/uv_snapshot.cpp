// uvSnapshot: a picture of the selected meshes' UV layout in the unit square, as the texture view shows it:
// each shell filled in a colour of its own (faces turned over in red), the edges inside shells thin, the
// shells' borders thick (white where the mesh itself ends, orange along seams, where the mesh goes on
// with other UVs).
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "cmd/host_command.h"
#include "dg/mesh_shape.h"
#include "dg/node.h"
#include "mesh/triangulation.h"
#include "mesh/uv_shells.h"
#include "view/image_files.h"
#include "view/renderer.h"
#include "view/view_commands.h"

namespace loom::view {

namespace {

using cmd::HostCall;

// The UV rectangle the picture shows, mapped by glOrtho onto the whole port; it is the unit square
// unless the -umn, -umx, -vmn and -vmx flags or -euv replace it.
struct Range {
  double uMin = 0.0, uMax = 1.0, vMin = 0.0, vMax = 1.0;
};

// The meshes whose UVs are drawn: those selected (objects, or the meshes of selected components).
std::vector<std::shared_ptr<const mesh::Mesh>> selectedMeshes() {
  std::vector<std::shared_ptr<const mesh::Mesh>> meshes;
  // Shape nodes already taken: a mesh picked both as an object and through its components, or as
  // both transform and shape, is drawn once.
  std::vector<const dg::Node*> seen;
  MSelectionList selected;
  MGlobal::getActiveSelectionList(selected);
  for (unsigned i = 0; i < selected.length(); ++i) {
    MDagPath path;
    if (!selected.getDagPath(i, path)) continue;
    // A selected transform is turned into its shape path; if the path still leads to no mesh node,
    // the test below skips the item.
    if (!path.node().hasFn(MFn::kMesh)) path.extendToShape();
    dg::Node* node = dg::nodeOf(path.node());
    if (!node || !node->hasFn(MFn::kMesh) || std::find(seen.begin(), seen.end(), node) != seen.end()) continue;
    seen.push_back(node);
    if (auto m = dg::shapeOutputMesh(*node)) meshes.push_back(std::move(m));
  }
  return meshes;
}

// A shell's colour: hues around the wheel away from red, which marks faces turned over.
void shellColor(int shell, float alpha) {
  // Consecutive shells step by the golden ratio around the wheel, so neighbouring shell numbers
  // get far-apart hues. Shell 0: 0.15 * 0.75 + 0.1 = 0.2125; shell 1: fmod(0.768, 1) * 0.75 + 0.1
  // = 0.676.
  const double hue = std::fmod(0.15 + shell * 0.618033988749895, 1.0) * 0.75 + 0.1;  // 36 to 306 degrees
  const double h = hue * 6.0;
  // Full-saturation HSV to RGB: h picks one of six sectors, and x is the channel that ramps within
  // it. For hue 0.2125, h = 1.275 and x = 1 - |1.275 - 1| = 0.725, which gives case 1: r = 0.725,
  // g = 1, b = 0.
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  // Each channel becomes 0.175 + 0.65 * c: the 0.725 above comes out as 0.646, and a channel of 0
  // as 0.175.
  const double pale = 0.35;  // mixed with grey, so that the lines stay readable over it
  glColor4f(static_cast<float>(pale * 0.5 + (1 - pale) * r), static_cast<float>(pale * 0.5 + (1 - pale) * g),
            static_cast<float>(pale * 0.5 + (1 - pale) * b), alpha);
}

// Twice the signed area of a face in UV space: negative when the face is turned over.
double uvArea(const mesh::Mesh& m, const mesh::UvSet& uvs, int set, int f) {
  // Shoelace sum over the corners in winding order: the square (0,0), (1,0), (1,1), (0,1) gives 0
  // + 1 + 1 + 0 = 2, and the same corners reversed give -2.
  double twice = 0.0;
  const int n = m.faceVertexCount(f);
  for (int k = 0; k < n; ++k) {
    const std::size_t a = static_cast<std::size_t>(m.faceVertexUv(set, m.faceOffset(f) + k));
    const std::size_t b = static_cast<std::size_t>(m.faceVertexUv(set, m.faceOffset(f) + (k + 1) % n));
    twice += static_cast<double>(uvs.u[a]) * static_cast<double>(uvs.v[b]) -
             static_cast<double>(uvs.u[b]) * static_cast<double>(uvs.v[a]);
  }
  return twice;
}

void uvVertex(const mesh::UvSet& uvs, int id) {
  glVertex2f(uvs.u[static_cast<std::size_t>(id)], uvs.v[static_cast<std::size_t>(id)]);
}

void drawBackground(const Range& range) {
  glClearColor(0.16f, 0.16f, 0.16f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The unit square a little lighter, its tenths as a grid, whole units beyond it.
  glColor4f(0.24f, 0.24f, 0.24f, 1.0f);
  glRectf(0.0f, 0.0f, 1.0f, 1.0f);
  glLineWidth(1.0f);
  glBegin(GL_LINES);
  glColor4f(0.3f, 0.3f, 0.3f, 1.0f);
  for (int i = 1; i < 10; ++i) {
    const float t = static_cast<float>(i) / 10.0f;
    glVertex2f(t, 0.0f), glVertex2f(t, 1.0f), glVertex2f(0.0f, t), glVertex2f(1.0f, t);
  }
  glColor4f(0.45f, 0.45f, 0.45f, 1.0f);
  // Lines at each whole u inside the range: for uMin -0.5 and uMax 2 they fall at 0, 1 and 2. The
  // tenths above are drawn only within the unit square.
  for (double u = std::ceil(range.uMin); u <= range.uMax; u += 1.0)
    glVertex2d(u, range.vMin), glVertex2d(u, range.vMax);
  for (double v = std::ceil(range.vMin); v <= range.vMax; v += 1.0)
    glVertex2d(range.uMin, v), glVertex2d(range.uMax, v);
  glEnd();
}

void drawLayout(const mesh::Mesh& m, float pixel) {
  const int set = m.findUvSet("");
  // A negative index means no UV set is found for that name; such a mesh adds nothing to the
  // picture.
  if (set < 0) return;
  const mesh::UvSet& uvs = m.uvSet(set);
  const mesh::UvShells shells = mesh::uvShells(m, set);
  const mesh::Triangulation& triangles = m.triangulation();
  // Shells filled, faces turned over in red.
  glBegin(GL_TRIANGLES);
  for (int f = 0; f < m.numFaces(); ++f) {
    const int shell = shells.shellOfFace[static_cast<std::size_t>(f)];
    if (shell < 0) continue;
    if (uvArea(m, uvs, set, f) < 0.0) glColor4f(0.9f, 0.15f, 0.15f, 0.75f);
    else shellColor(shell, 0.75f);
    // faceTriangleOffsets[f] up to [f+1] are the face's triangles; their corners are face-local
    // and are added to faceOffset. A quad at offset 8 split as (0,1,2) and (0,2,3) sends
    // face-vertex slots 8, 9, 10 and 8, 10, 11.
    for (int t = triangles.faceTriangleOffsets[static_cast<std::size_t>(f)];
         t < triangles.faceTriangleOffsets[static_cast<std::size_t>(f) + 1]; ++t)
      for (int k = 0; k < 3; ++k)
        uvVertex(uvs, m.faceVertexUv(set, m.faceOffset(f) + triangles.triangleCorners[static_cast<std::size_t>(3 * t + k)]));
  }
  glEnd();
  // Edges: inside a shell thin; where the mesh ends, and along seams (the mesh goes on, its UVs do not),
  // thick.
  enum class Side { inside, meshBorder, seam };
  struct Line {
    int a, b;
    Side side;
  };
  std::vector<Line> lines;
  for (int f = 0; f < m.numFaces(); ++f) {
    const int n = m.faceVertexCount(f);
    // Only the face's first corner is tested for a UV; a face without one adds no lines.
    if (m.faceVertexUv(set, m.faceOffset(f)) < 0) continue;
    const mesh::IndexSpan faceEdges = m.faceEdges(f);
    for (int k = 0; k < n; ++k) {
      const int a = m.faceVertexUv(set, m.faceOffset(f) + k);
      const int b = m.faceVertexUv(set, m.faceOffset(f) + (k + 1) % n);
      // Edge k is paired with corners k and k+1, the same pair that gives a and b.
      const int e = faceEdges[k];
      const mesh::IndexSpan faces = m.edgeFaces(e);
      int other = -1;
      // other ends up as the last face across the edge, besides f, that has a UV at its first
      // corner; on an edge with three or more faces, only that one is compared.
      for (int g : faces)
        if (g != f && m.faceVertexUv(set, m.faceOffset(g)) >= 0) other = g;
      if (other < 0) {
        // With no neighbour that has UVs, an edge shared only with faces lacking UVs counts as a
        // seam, and an edge on this face alone counts as the mesh's border.
        lines.push_back({a, b, faces.size() > 1 ? Side::seam : Side::meshBorder});
        continue;
      }
      // The same UVs on the other side: one line inside the shell, drawn from the lower face.
      const mesh::IndexSpan otherVertices = m.faceVertices(other);
      const int va = m.faceVertices(f)[k], vb = m.faceVertices(f)[(k + 1) % n];
      bool same = true;
      for (int j = 0; j < otherVertices.size(); ++j) {
        const int v = otherVertices[j];
        const int uv = m.faceVertexUv(set, m.faceOffset(other) + j);
        // A corner of other at vertex va or vb must carry the same UV id that f has there. For
        // example, vertex 5 at UV 12 in f but at UV 30 in other makes the edge a seam.
        if ((v == va && uv != a) || (v == vb && uv != b)) same = false;
      }
      // A seam is pushed from both faces, each with its own UV ids, so each side's copy of the
      // edge gets its orange line.
      if (!same) lines.push_back({a, b, Side::seam});
      else if (f < other) lines.push_back({a, b, Side::inside});
    }
  }
  // The kinds are drawn in this order so that thick border and seam lines lie over the thin ones.
  // Widths scale with pixel, which is 2 when the picture is drawn at double size, so lines keep
  // their width after halving.
  for (Side side : {Side::inside, Side::meshBorder, Side::seam}) {
    glLineWidth(side == Side::inside ? pixel : 3.0f * pixel);
    if (side == Side::inside) glColor4f(0.1f, 0.1f, 0.1f, 0.55f);
    else if (side == Side::meshBorder) glColor4f(0.95f, 0.95f, 0.95f, 1.0f);
    else glColor4f(1.0f, 0.6f, 0.1f, 1.0f);
    glBegin(GL_LINES);
    for (const Line& l : lines)
      if (l.side == side) uvVertex(uvs, l.a), uvVertex(uvs, l.b);
    glEnd();
  }
  glLineWidth(1.0f);
}

// Halves the picture in each direction, each pixel the mean of four: smooth lines and borders.
std::vector<std::uint8_t> halved(const std::vector<std::uint8_t>& rgba, int width, int height) {
  // width / 2 and height / 2 round down; the caller passes doubled sizes, so no row or column is
  // lost: 1024 x 1024 becomes 512 x 512.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width / 2) * static_cast<std::size_t>(height / 2) * 4);
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width / 2; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += rgba[(static_cast<std::size_t>(2 * y + dy) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(2 * x + dx)) * 4 + static_cast<std::size_t>(c)];
        out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width / 2) + static_cast<std::size_t>(x)) * 4 +
            static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
      }
  return out;
}

double flagDouble(const MArgDatabase& args, const char* flag, double fallback) {
  return args.isFlagSet(flag) ? args.flagArgumentDouble(flag, 0) : fallback;
}

// Every argument is checked, and the selection read, before anything is drawn, so a rejected call
// writes no file.
MStatus uvSnapshotCommand(HostCall& call) {
  const MArgDatabase& args = call.args();
  if (!args.isFlagSet("n")) return call.error("-name is needed.");
  const std::string file = args.flagArgumentString("n", 0).asChar();
  std::string format = imageFormatOf(file);
  if (args.isFlagSet("ff")) {
    // -fileFormat names a bare extension; a dot is put before it so imageFormatOf reads it the way
    // it reads a file name, and it overrides the name's own extension.
    format = imageFormatOf("." + std::string(args.flagArgumentString("ff", 0).asChar()));
    if (format.empty())
      return call.error(std::string("unknown -fileFormat '") + args.flagArgumentString("ff", 0).asChar() + "': use " +
                        imageFormatsText() + ".");
  }
  if (format.empty())
    return call.error("cannot tell the image format of '" + file + "' from its extension: use " +
                      imageFormatsText() + ", or -fileFormat.");
  const int width = args.isFlagSet("xr") ? args.flagArgumentInt("xr", 0) : 512;
  const int height = args.isFlagSet("yr") ? args.flagArgumentInt("yr", 0) : 512;
  if (width < 1 || height < 1 || width > 8192 || height > 8192)
    return call.error("the resolution must be between 1 and 8192 pixels.");
  // Without -overwrite, a file that opens for reading is not replaced.
  if (!args.isFlagSet("o") && std::ifstream(file))
    return call.error("'" + file + "' already exists: use -overwrite to replace it.");
  const std::vector<std::shared_ptr<const mesh::Mesh>> meshes = selectedMeshes();
  if (meshes.empty()) return call.error("select the meshes whose UVs to draw.");

  Range range;
  range.uMin = flagDouble(args, "umn", 0.0);
  range.uMax = flagDouble(args, "umx", 1.0);
  range.vMin = flagDouble(args, "vmn", 0.0);
  range.vMax = flagDouble(args, "vmx", 1.0);
  if (args.isFlagSet("euv")) {
    // Every UV in view: the box around them, grown to whole units.
    bool any = false;
    for (const auto& m : meshes) {
      const int set = m->findUvSet("");
      if (set < 0) continue;
      const mesh::UvSet& uvs = m->uvSet(set);
      for (std::size_t i = 0; i < uvs.u.size(); ++i) {
        const double u = uvs.u[i], v = uvs.v[i];
        // Once a UV is found, the box starts from it rather than from the flag values; with no UVs
        // at all, those values are only widened below.
        range.uMin = any ? std::min(range.uMin, u) : u;
        range.uMax = any ? std::max(range.uMax, u) : u;
        range.vMin = any ? std::min(range.vMin, v) : v;
        range.vMax = any ? std::max(range.vMax, v) : v;
        any = true;
      }
    }
    // The box grows outward to whole units and always holds the unit square: u from 0.2 to 1.4
    // gives uMin = min(0, floor 0.2) = 0 and uMax = max(1, ceil 1.4) = 2.
    range.uMin = std::min(0.0, std::floor(range.uMin));
    range.vMin = std::min(0.0, std::floor(range.vMin));
    range.uMax = std::max(1.0, std::ceil(range.uMax));
    range.vMax = std::max(1.0, std::ceil(range.vMax));
  }
  // The test is negated so that a NaN bound fails too; -umn 1 -umx 1 is refused.
  if (!(range.uMax > range.uMin && range.vMax > range.vMin))
    return call.error("the UV range is empty: the maximum must be above the minimum.");

  const bool smooth = args.isFlagSet("aa");
  const int scale = smooth ? 2 : 1;
  std::vector<std::uint8_t> rgba;
  const MStatus drawn = drawOffscreen(width * scale, height * scale, [&] {
    // The lambda sets all of its own state, since drawOffscreen sets up nothing: with no depth
    // test, later meshes paint over earlier ones, and alpha blending serves the translucent fills
    // and inner lines.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The range fills the port on each axis independently, so a range whose shape differs from the
    // resolution's is stretched.
    glOrtho(range.uMin, range.uMax, range.vMin, range.vMax, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    drawBackground(range);
    for (const auto& m : meshes) drawLayout(*m, static_cast<float>(scale));
  }, rgba);
  if (!drawn) return call.error("the UVs could not be drawn.");
  if (smooth) rgba = halved(rgba, width * 2, height * 2);
  if (!writeImage(file, format, width, height, rgba)) return call.error("could not write '" + file + "'.");
  call.setResult(file);
  return MS::kSuccess;
}

}  // namespace

void installUvSnapshotCommand(cmd::CommandRegistry& registry) {
  MSyntax syntax;
  syntax.addFlag("n", "name", MSyntax::kString);
  syntax.addFlag("xr", "xResolution", MSyntax::kLong);
  syntax.addFlag("yr", "yResolution", MSyntax::kLong);
  syntax.addFlag("ff", "fileFormat", MSyntax::kString);
  syntax.addFlag("o", "overwrite");
  syntax.addFlag("aa", "antiAliased");
  syntax.addFlag("euv", "entireUVRange");
  syntax.addFlag("umn", "uMin", MSyntax::kDouble);
  syntax.addFlag("umx", "uMax", MSyntax::kDouble);
  syntax.addFlag("vmn", "vMin", MSyntax::kDouble);
  syntax.addFlag("vmx", "vMax", MSyntax::kDouble);
  cmd::registerHostCommand(registry, "uvSnapshot", syntax, uvSnapshotCommand);
}

}  // namespace loom::view
