#pragma once
// MMeshIsectAccelParams: asks a mesh ray cast to go through the mesh's cached accelerator (see
// MFnMesh::autoUniformGridParams and uniformGridParams). The grid divisions are kept for the accelerator's
// description; whatever they are, the host accelerates with one hierarchy of boxes per mesh.

class MMeshIsectAccelParams {
 public:
  MMeshIsectAccelParams() = default;

  // Not host API: what the parameters ask for.
  bool loomAutoGrid() const { return autoGrid_; }
  int loomDivisions(int axis) const { return axis == 0 ? x_ : (axis == 1 ? y_ : z_); }
  static MMeshIsectAccelParams loomMake(bool autoGrid, int x, int y, int z) {
    MMeshIsectAccelParams p;
    p.autoGrid_ = autoGrid;
    p.x_ = x;
    p.y_ = y;
    p.z_ = z;
    return p;
  }

 private:
  bool autoGrid_ = true;
  int x_ = 0, y_ = 0, z_ = 0;
};
