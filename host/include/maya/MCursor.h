#pragma once
// MCursor: the cursor a tool context shows over the views: one of the host's standard cursors, or one
// read from an image file. The headless host shows none; it keeps the name so that tests can read it.

#include <maya/MStatus.h>
#include <maya/MString.h>

class MCursor {
 public:
  MCursor();
  // A cursor from an image file (the host's format, e.g. an .xpm or .png), hot spot at its centre.
  explicit MCursor(const MString& fileName);
  MCursor(const MCursor& other) = default;
  MCursor& operator=(const MCursor& other) = default;
  bool operator==(const MCursor& other) const;
  bool operator!=(const MCursor& other) const { return !(*this == other); }

  // The name of a standard cursor ("editCursor"...) or the file name of a custom one.
  MString loomName() const { return name_; }

  static const MCursor defaultCursor;
  static const MCursor crossHairCursor;
  static const MCursor editCursor;
  static const MCursor pencilCursor;
  static const MCursor handCursor;
  static const MCursor doubleCrossHairCursor;
  static const MCursor zoomCursor;
  static const MCursor trackCursor;
  static const MCursor dollyCursor;
  static const MCursor rotateCursor;

 private:
  struct Standard {};
  MCursor(Standard, const char* name);
  MString name_;
};
