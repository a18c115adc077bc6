/*
 * Gives user node classes their default behaviour. Name and type accessors read node_, the scene
 * node this instance is attached to, and return empty values while it is unset. addAttribute,
 * attributeAffects and inheritAttributesFrom act on the type that TypeRegistry is currently
 * initializing, so they fail outside type initialization. The locator defaults draw nothing and
 * report no bounds.
 */
#include <maya/MPxLocatorNode.h>
#include <maya/MPxNode.h>

#include "dg/builtins.h"
#include "dg/node.h"
#include "dg/node_type.h"

using loom::dg::TypeRegistry;

MObject MPxNode::message;
MObject MPxNode::isHistoricallyInteresting;
MObject MPxNode::caching;
MObject MPxNode::state;

MPxNode::MPxNode() = default;
MPxNode::~MPxNode() = default;

// The base compute returns kUnknownParameter for every plug.
MStatus MPxNode::compute(const MPlug&, MDataBlock&) { return MS::kUnknownParameter; }
void MPxNode::postConstructor() {}
MPxNode::Type MPxNode::type() const { return node_ ? node_->type->kind : kDependNode; }
MTypeId MPxNode::typeId() const { return MTypeId(node_ ? node_->type->id : 0u); }
MString MPxNode::typeName() const { return node_ ? MString(node_->type->name.c_str()) : MString(); }
MString MPxNode::name() const { return node_ ? MString(node_->name.c_str()) : MString(); }

MObject MPxNode::thisMObject() const { return node_ ? node_->object() : MObject(); }

MStatus MPxNode::addAttribute(const MObject& attribute) {
  TypeRegistry& registry = TypeRegistry::instance();
  loom::dg::NodeType* type = registry.initializing();
  loom::dg::Attribute* attr = loom::dg::attributeOf(attribute);
  // Fails when no type is being initialized or the attribute is already owned, so one attribute
  // object cannot be added twice.
  if (!type || !attr || attr->owned) return MS::kFailure;
  return registry.addAttribute(*type, attr->shared_from_this());
}

MStatus MPxNode::attributeAffects(const MObject& whenChanges, const MObject& isAffected) {
  TypeRegistry& registry = TypeRegistry::instance();
  loom::dg::NodeType* type = registry.initializing();
  if (!type) return MS::kFailure;
  return registry.addAffects(*type, loom::dg::attributeOf(whenChanges), loom::dg::attributeOf(isAffected));
}

MStatus MPxNode::inheritAttributesFrom(const MString& parentClassName) {
  TypeRegistry& registry = TypeRegistry::instance();
  loom::dg::NodeType* type = registry.initializing();
  if (!type) return MS::kFailure;
  return registry.inherit(*type, parentClassName.asChar());
}

MPxLocatorNode::MPxLocatorNode() = default;
MPxLocatorNode::~MPxLocatorNode() = default;
void MPxLocatorNode::draw(M3dView&, const MDagPath&, M3dView::DisplayStyle, M3dView::DisplayStatus) {}
bool MPxLocatorNode::isBounded() const { return false; }
MBoundingBox MPxLocatorNode::boundingBox() const { return MBoundingBox(); }
bool MPxLocatorNode::excludeAsLocator() const { return false; }
bool MPxLocatorNode::isTransparent() const { return false; }
bool MPxLocatorNode::drawLast() const { return false; }
bool MPxLocatorNode::useClosestPointForSelection() const { return false; }
