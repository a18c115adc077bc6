/*
 * Gives draw overrides default answers: OpenGL only, unbounded, opaque, excluded from post
 * effects, with no UI drawables, and placed by the object's inclusive matrix. Also implements
 * MFrameContext from the world, view and projection matrices, viewport size and camera stored in
 * it. getMatrix combines those matrices according to the matrix type it is asked for.
 */
#include <maya/MPxDrawOverride.h>

#include <maya/MFrameContext.h>

namespace MHWRender {

MPxDrawOverride::MPxDrawOverride(const MObject& obj, GeometryDrawOverrideCb callback, bool isAlwaysDirty)
    : object_(obj), callback_(callback), isAlwaysDirty_(isAlwaysDirty) {}
MPxDrawOverride::~MPxDrawOverride() = default;

DrawAPI MPxDrawOverride::supportedDrawAPIs() const { return kOpenGL; }
bool MPxDrawOverride::isBounded(const MDagPath&, const MDagPath&) const { return false; }
MBoundingBox MPxDrawOverride::boundingBox(const MDagPath&, const MDagPath&) const { return MBoundingBox(); }
MMatrix MPxDrawOverride::transform(const MDagPath& objPath, const MDagPath&) const {
  return objPath.inclusiveMatrix();
}
bool MPxDrawOverride::disableInternalBoundingBoxDraw() const { return false; }
bool MPxDrawOverride::excludedFromPostEffects() const { return true; }
bool MPxDrawOverride::isTransparent() const { return false; }
bool MPxDrawOverride::hasUIDrawables() const { return false; }
void MPxDrawOverride::addUIDrawables(const MDagPath&, MUIDrawManager&, const MFrameContext&, const MUserData*) {}

// --- MFrameContext --------------------------------------------------------------------------------------

MMatrix MFrameContext::getMatrix(MatrixType mtype, MStatus* status) const {
  if (status) *status = MS::kSuccess;
  // The four groups of four: plain, transposed, inverse, inverse transposed.
  const int base = mtype / 4;
  // mtype / 4 picks the matrix and mtype % 4 picks the form. For example, type 9 gives base 2 and
  // form 1, the transposed projection. Any base of 5 or more falls to the full
  // world-view-projection product.
  const int form = mtype % 4;
  MMatrix m;
  switch (base) {
    case 0: m = world_; break;
    case 1: m = view_; break;
    case 2: m = projection_; break;
    // MMatrix multiplies row vectors on the left (p * M), so view_ * projection_ applies view
    // first, then projection.
    case 3: m = view_ * projection_; break;
    case 4: m = world_ * view_; break;
    default: m = world_ * view_ * projection_; break;
  }
  switch (form) {
    case 1: return m.transpose();
    case 2: return m.inverse();
    case 3: return m.inverse().transpose();
    default: return m;
  }
}

// The origin is always reported as 0,0; only width and height come from the stored state.
MStatus MFrameContext::getViewportDimensions(int& originX, int& originY, int& width, int& height) const {
  originX = 0;
  originY = 0;
  width = width_;
  height = height_;
  return MS::kSuccess;
}

MDagPath MFrameContext::getCurrentCameraPath(MStatus* status) const {
  // The camera path is returned even when it is invalid; only the status tells the caller.
  if (status) *status = camera_.isValid() ? MS::kSuccess : MS::kFailure;
  return camera_;
}

}  // namespace MHWRender
