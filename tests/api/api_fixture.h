#pragma once
// A fresh scene (and selection) for each case, and meshes built through the API as a plug-in builds them.

#include <gtest/gtest.h>

#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMesh.h>
#include <maya/MFnTransform.h>
#include <maya/MObject.h>

#include "api/selection_state.h"
#include "dg/callbacks.h"
#include "dg/scene.h"
#include "mesh/primitives.h"

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }

  static void reset() {
    loom::dg::resetScene();
    loom::dg::removeAllCallbacks();
    loom::api::resetSelectionState();
  }

  // A transform named `name` holding a mesh shape `name`Shape made from `m`.
  static MObject makeMesh(const loom::mesh::Mesh& m, const char* name) {
    MFloatPointArray points;
    for (const loom::mesh::Vec3f& p : m.points()) points.append(MFloatPoint(p.x, p.y, p.z));
    MIntArray counts(m.counts().data(), static_cast<unsigned>(m.counts().size()));
    MIntArray connects(m.connects().data(), static_cast<unsigned>(m.connects().size()));
    MFnMesh fn;
    MStatus status;
    MObject transform = fn.create(m.numVertices(), m.numFaces(), points, counts, connects, MObject::kNullObj, &status);
    EXPECT_TRUE(status);
    MFnDependencyNode(transform).setName(name);
    fn.setName(MString(name) + "Shape");
    return transform;
  }

  // The familiar unit cube (8 vertices, 6 quads; see primitives.h for its numbering), with its UVs.
  static MObject makeCube(const char* name = "pCube1") {
    loom::mesh::Mesh cube;
    loom::mesh::makeCube({}, cube);
    MObject transform = makeMesh(cube, name);
    MFnMesh fn(transform);
    MFloatArray u(cube.uvSet(0).u.data(), static_cast<unsigned>(cube.uvSet(0).u.size()));
    MFloatArray v(cube.uvSet(0).v.data(), static_cast<unsigned>(cube.uvSet(0).v.size()));
    EXPECT_TRUE(fn.setUVs(u, v));
    MIntArray counts(cube.counts().data(), static_cast<unsigned>(cube.counts().size()));
    MIntArray ids(cube.uvSet(0).faceVertexUvs.data(), static_cast<unsigned>(cube.uvSet(0).faceVertexUvs.size()));
    EXPECT_TRUE(fn.assignUVs(counts, ids));
    return transform;
  }

  // A plane of w x h quads in XZ, facing +Y.
  static MObject makeGrid(int w, int h, const char* name = "pPlane1") {
    loom::mesh::Mesh plane;
    loom::mesh::PlaneShape shape;
    shape.subdivisionsWidth = w;
    shape.subdivisionsHeight = h;
    loom::mesh::makePlane(shape, plane);
    return makeMesh(plane, name);
  }

  static MDagPath pathOf(const MObject& node) {
    MDagPath path;
    MDagPath::getAPathTo(node, path);
    return path;
  }

  static MObject shapeOf(const MObject& transform) { return MFnDagNode(transform).child(0); }
};
