/*
 * Attaches to a string data object or makes a new one, with or without initial text; string
 * returns the held text and set replaces it.
 */
#pragma once
// MFnStringData: data objects holding one string.

#include <maya/MFnData.h>
#include <maya/MString.h>

class MFnStringData : public MFnData {
 public:
  MFnStringData() = default;
  explicit MFnStringData(const MObject& object, MStatus* status = nullptr);
  MFn::Type type() const override { return MFn::kStringData; }

  MObject create(const MString& text, MStatus* status = nullptr);
  MObject create(MStatus* status = nullptr);
  MString string(MStatus* status = nullptr) const;
  MStatus set(const MString& text);
};
