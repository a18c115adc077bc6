#pragma once
// The active selection as a case compares it: its selection strings, space-separated.

#include <string>

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

inline std::string activeSelection() {
  MSelectionList list;
  MGlobal::getActiveSelectionList(list);
  MStringArray names;
  list.getSelectionStrings(names);
  std::string all;
  for (unsigned i = 0; i < names.length(); ++i) all += std::string(i ? " " : "") + names[i].asChar();
  return all;
}
