#pragma once
// MHWRender::MPxDrawOverride: how a plug-in locator draws itself in Viewport 2.0. The host makes one
// override per DAG object of a node type whose classification has a creator registered in MDrawRegistry,
// and for each draw calls prepareForDraw (handing back the MUserData the last call returned) and then, when
// hasUIDrawables() answers true, addUIDrawables with that data.

#include <maya/MBoundingBox.h>
#include <maya/MDagPath.h>
#include <maya/MFrameContext.h>
#include <maya/MMatrix.h>
#include <maya/MObject.h>
#include <maya/MUserData.h>

namespace MHWRender {

class MUIDrawManager;
class MDrawContext;

class MPxDrawOverride {
 public:
  typedef void (*GeometryDrawOverrideCb)(const MDrawContext& context, const MUserData* data);

  MPxDrawOverride(const MObject& obj, GeometryDrawOverrideCb callback, bool isAlwaysDirty = true);
  virtual ~MPxDrawOverride();
  MPxDrawOverride(const MPxDrawOverride&) = delete;
  MPxDrawOverride& operator=(const MPxDrawOverride&) = delete;

  virtual DrawAPI supportedDrawAPIs() const;
  virtual bool isBounded(const MDagPath& objPath, const MDagPath& cameraPath) const;
  virtual MBoundingBox boundingBox(const MDagPath& objPath, const MDagPath& cameraPath) const;
  virtual MMatrix transform(const MDagPath& objPath, const MDagPath& cameraPath) const;
  virtual bool disableInternalBoundingBoxDraw() const;
  virtual bool excludedFromPostEffects() const;
  virtual bool isTransparent() const;
  virtual MUserData* prepareForDraw(const MDagPath& objPath, const MDagPath& cameraPath,
                                    const MFrameContext& frameContext, MUserData* oldData) = 0;
  virtual bool hasUIDrawables() const;
  virtual void addUIDrawables(const MDagPath& objPath, MUIDrawManager& drawManager,
                              const MFrameContext& frameContext, const MUserData* data);

  bool loomIsAlwaysDirty() const { return isAlwaysDirty_; }
  GeometryDrawOverrideCb loomCallback() const { return callback_; }

 private:
  MObject object_;
  GeometryDrawOverrideCb callback_;
  bool isAlwaysDirty_;
};

}  // namespace MHWRender
