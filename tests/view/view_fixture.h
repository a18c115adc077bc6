#pragma once
// A fresh host (commands, undo queue, scene, views with their default cameras, contexts, desktop) for each
// case, helpers to run MEL, and a mesh built through the API.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <maya/M3dView.h>
#include <maya/MDagPath.h>
#include <maya/MFloatPointArray.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MGlobal.h>
#include <maya/MIntArray.h>

#include "cmd/host_state.h"
#include "core/messages.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "loom/platform/desktop.h"
#include "tests/common/fresh_view_host.h"
#include "tests/common/mel_answers.h"
#include "view/gl_recorder.h"
#include "view/idle.h"
#include "view/renderer.h"
#include "view/views.h"

class ViewTest : public ::testing::Test, public MelAnswers {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() { freshViewHost(); }

  static bool run(const std::string& text, bool undo = false) {
    return bool(MGlobal::executeCommand(MString(text.c_str()), false, undo));
  }

  // An axis-aligned box from `lo` to `hi`, as a mesh of six quads facing out.
  static MObject makeBox(const MPoint& lo, const MPoint& hi, const char* name = "box") {
    MFloatPointArray points;
    for (int i = 0; i < 8; ++i)
      points.append(MFloatPoint(static_cast<float>(i & 1 ? hi.x : lo.x), static_cast<float>(i & 2 ? hi.y : lo.y),
                                static_cast<float>(i & 4 ? hi.z : lo.z)));
    const int quads[] = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    MIntArray counts(6, 4);
    MIntArray connects(quads, 24);
    MFnMesh fn;
    MStatus status;
    MObject transform = fn.create(8, 6, points, counts, connects, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    MFnDependencyNode(transform).setName(name);
    return transform;
  }
};
