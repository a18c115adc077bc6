/*
 * SceneTest clears the scene and every callback both before and after each test, so no node or
 * callback carries over from one case to the next. Its static helpers look up plugs and names,
 * build a quad, and reach a shape and its meshes through the loom::dg functions.
 */
#pragma once
// A fresh, empty scene for each case, and small helpers to build one.

#include <gtest/gtest.h>

#include <maya/MDGModifier.h>
#include <maya/MDagPath.h>
#include <maya/MFnDagNode.h>
#include <maya/MFnDependencyNode.h>
#include <maya/MFnMatrixData.h>
#include <maya/MFnMeshData.h>
#include <maya/MDagModifier.h>
#include <maya/MObject.h>
#include <maya/MObjectHandle.h>
#include <maya/MPlug.h>

#include "dg/callbacks.h"
#include "dg/data.h"
#include "dg/mesh_shape.h"
#include "dg/scene.h"

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::dg::resetScene();
    loom::dg::removeAllCallbacks();
  }
  void TearDown() override {
    loom::dg::resetScene();
    loom::dg::removeAllCallbacks();
  }

  // findPlug is called without a status, so an unknown name gives a null plug.
  static MPlug plug(const MObject& node, const char* name) { return MFnDependencyNode(node).findPlug(name); }
  static MString nameOf(const MObject& node) { return MFnDependencyNode(node).name(); }

  // A transform named `name` holding a mesh shape whose own geometry is a unit quad (4 vertices).
  static MObject makeQuad(const char* name = "quad") {
    MFnDagNode fn;
    // A mesh created with a null parent comes back as its new transform, and the shape is that
    // transform's first child.
    MObject transform = fn.create("mesh", MObject::kNullObj);
    MFnDependencyNode(transform).setName(name);
    loom::mesh::Mesh quad;
    std::string error;
    // The quad has four corners, one face of 4 vertices, and vertex indices 0 to 3 in order.
    loom::mesh::Mesh::build({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {4}, {0, 1, 2, 3}, quad, error);
    // The shape's geometry is replaced by a shared copy of the built quad.
    loom::dg::setShapeGeometry(*loom::dg::nodeOf(shapeOf(transform)), std::make_shared<loom::mesh::Mesh>(quad));
    return transform;
  }

  static MObject shapeOf(const MObject& transform) { return MFnDagNode(transform).child(0); }

  static std::shared_ptr<const loom::mesh::Mesh> meshIn(const MObject& data) {
    auto* mesh = loom::dg::dataAs<loom::dg::MeshData>(data);
    // This gives nullptr when the data is not MeshData.
    return mesh ? mesh->mesh() : nullptr;
  }

  static std::shared_ptr<const loom::mesh::Mesh> outputOf(const MObject& shape) {
    return loom::dg::shapeOutputMesh(*loom::dg::nodeOf(shape));
  }
};
