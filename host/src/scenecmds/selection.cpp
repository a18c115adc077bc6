/*
 * Bridges the host's active selection and plain string names: reading asks the selection for its
 * selection strings, and replacing builds a fresh list from the names and swaps it in whole.
 */
#include "scenecmds/selection.h"

#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>
#include <maya/MStringArray.h>

namespace loom::scenecmds {

std::vector<std::string> activeSelectionNames() {
  MSelectionList list;
  // The true argument asks for the items in the order they were picked, where the host keeps that
  // order.
  MGlobal::getActiveSelectionList(list, true);
  MStringArray strings;
  list.getSelectionStrings(strings);
  std::vector<std::string> names;
  for (unsigned i = 0; i < strings.length(); ++i) names.push_back(strings[i].asChar());
  return names;
}

void replaceActiveSelection(const std::vector<std::string>& names) {
  MSelectionList list;
  for (const std::string& name : names) list.add(MString(name.c_str()));
  MGlobal::setActiveSelectionList(list, MGlobal::kReplaceList);
}

}  // namespace loom::scenecmds
