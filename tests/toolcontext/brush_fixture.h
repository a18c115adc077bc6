#pragma once
// The brushes as a user drives them, on the modelling context's scene: grids built in code, hilited with
// nothing selected, a brush made by its context command and made current, scripted mouse events and pen
// packets. What a stroke moved is checked against values worked out by hand.

#include <cmath>
#include <string>
#include <vector>

#include <maya/MFloatVectorArray.h>
#include <maya/MItMeshEdge.h>

#include "core/tabletManager.h"
#include "loom/platform/tablet.h"
#include "meshtools/baseBrushContext.h"
#include "meshtools/standardBrushContext.h"
#include "toolcontext_fixture.h"

class BrushTest : public ToolContextTest {
 protected:
  void TearDown() override {
    loom::platform::tablet::reset();
    ToolContextTest::TearDown();
  }

  // The n x n grid (see gridDesc), its vertex `raised` lifted by `raise` along z, hilited for strokes.
  MDagPath strokeGrid(int n = 4, int raised = -1, double raise = 0.0) {
    MeshDesc desc = gridDesc(n);
    if (raised >= 0) desc.points[static_cast<std::size_t>(raised)].z = raise;
    const MDagPath grid = makeMesh(desc, "grid");
    hiliteForStrokes("grid");
    return grid;
  }
  // The brushes made current, with nothing selected (the feedback node's setup leaves the hilited mesh
  // selected).
  baseBrushContext* baseBrush() { return emptySelection(activateContext<baseBrushContext>("baseBrushContext")); }
  standardBrushContext* sculptBrush() {
    return emptySelection(activateContext<standardBrushContext>("standardSculptBrushContext"));
  }
  template <class Context>
  static Context* emptySelection(Context* context) {
    setUp("select -cl");
    return context;
  }

  // Where the ray through the pixel's centre meets the plane z = 0.
  static MPoint onPlaneZ0(Pixel p) {
    MPoint origin;
    MVector direction;
    EXPECT_TRUE(M3dView::active3dView().viewToWorld(p.x, p.y, origin, direction));
    return origin + direction * (-origin.z / direction.z);
  }

  // Pen packets from now on carry this pressure (of 1024).
  static void penPressure(unsigned pressure) {
    namespace tablet = loom::platform::tablet;
    tablet::setPressureAxis({0, 1024});
    tabletManager::instance().openAllContexts();
    tablet::Sample sample;
    sample.pressure = pressure;
    ASSERT_NE(tablet::pushPacket(sample), 0u);
  }

  static void expectFinite(const MPointArray& points, const char* what) {
    for (unsigned v = 0; v < points.length(); ++v)
      EXPECT_TRUE(std::isfinite(points[v].x) && std::isfinite(points[v].y) && std::isfinite(points[v].z))
          << what << " vertex " << v;
  }
  static void expectUnchanged(const MPointArray& after, const MPointArray& before, const std::vector<int>& except,
                              const char* what) {
    for (unsigned v = 0; v < after.length(); ++v) {
      bool listed = false;
      for (int e : except) listed = listed || e == static_cast<int>(v);
      if (!listed) {
        EXPECT_EQ(after[v], before[v]) << what << " vertex " << v;
      }
    }
  }
  static bool samePoints(const MPointArray& a, const MPointArray& b) {
    if (a.length() != b.length()) return false;
    for (unsigned i = 0; i < a.length(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  static bool sameBits(const MFloatPointArray& a, const MFloatPointArray& b) {
    if (a.length() != b.length()) return false;
    for (unsigned i = 0; i < a.length(); ++i)
      if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    return true;
  }

  baseBrushContext* context = nullptr;
};
