#pragma once
// MUserData: the data a draw override prepares for one object (prepareForDraw) and draws from
// (addUIDrawables). The host keeps it per object and hands it back as `oldData` on the next prepare, unless
// deleteAfterUse() asks it to be deleted after the draw.

class MUserData {
 public:
  explicit MUserData(bool deleteAfterUse) : deleteAfterUse_(deleteAfterUse) {}
  virtual ~MUserData() = default;
  MUserData(const MUserData&) = default;
  MUserData& operator=(const MUserData&) = default;

  bool deleteAfterUse() const { return deleteAfterUse_; }
  void setDeleteAfterUse(bool deleteAfterUse) { deleteAfterUse_ = deleteAfterUse; }

 private:
  bool deleteAfterUse_;
};
