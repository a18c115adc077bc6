#pragma once
// MPxNode: the base of a plug-in's dependency node. A node type is registered with a creator (returning a
// new instance), an initializer (adding the static attributes with addAttribute and declaring
// attributeAffects), a type id and a kind. The host calls compute() when a dirty output is read.

#include <maya/MDataBlock.h>
#include <maya/MObject.h>
#include <maya/MPlug.h>
#include <maya/MStatus.h>
#include <maya/MString.h>
#include <maya/MTypeId.h>

namespace loom::dg {
class Node;
}

class MPxNode {
 public:
  enum Type {
    kDependNode,
    kLocatorNode,
    kDeformerNode,
    kManipContainer,
    kSurfaceShape,
    kFieldNode,
    kEmitterNode,
    kSpringNode,
    kIkSolverNode,
    kHardwareShader,
    kHwShaderNode,
    kTransformNode,
    kObjectSet,
    kFluidEmitterNode,
    kImagePlaneNode,
    kParticleAttributeMapperNode,
    kCameraSetNode,
    kConstraintNode,
    kManipulatorNode,
    kMotionPathNode,
    kClientDeviceNode,
    kThreadedDeviceNode,
    kAssembly,
    kSkinCluster,
    kGeometryFilter,
    kBlendShape,
    kLast
  };

  MPxNode();
  virtual ~MPxNode();
  MPxNode(const MPxNode&) = delete;
  MPxNode& operator=(const MPxNode&) = delete;

  // Computes `plug` (an output that is dirty) from the inputs in `block`. MS::kUnknownParameter says the
  // node does not compute that plug: it keeps its stored value.
  virtual MStatus compute(const MPlug& plug, MDataBlock& block);
  // Called once the node exists in the scene (thisMObject() works from here on, not in the constructor).
  virtual void postConstructor();
  virtual Type type() const;
  virtual MTypeId typeId() const;
  virtual MString typeName() const;
  virtual MString name() const;
  virtual bool isAbstractClass() const { return false; }

  MObject thisMObject() const;

  // For node initializers: add a static attribute to the type being registered, declare that a change
  // of one attribute dirties another, or take over a registered type's attributes.
  static MStatus addAttribute(const MObject& attribute);
  static MStatus attributeAffects(const MObject& whenChanges, const MObject& isAffected);
  static MStatus inheritAttributesFrom(const MString& parentClassName);

  // The attributes every node has.
  static MObject message;
  static MObject isHistoricallyInteresting;
  static MObject caching;
  // "nodeState": 0 normal, 1 has no effect (a mesh output passes its first mesh input through), 2 blocking.
  static MObject state;

 private:
  friend class loom::dg::Node;
  loom::dg::Node* node_ = nullptr;
};
