/*
 * Fills an MSelectionList from a command's parsed flag values, command arguments or objects. Each
 * name goes through MSelectionList::add into a scratch list, and that list is merged into the
 * caller's only once every name has matched. A name that matches nothing leaves the caller's list
 * unchanged and reports an error, prefixed with the running command's name when there is one.
 * getObjects reads the active selection instead when no objects were given and the parsed syntax
 * asks for that.
 */
#include <maya/MArgDatabase.h>
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "cmd/arg_parse.h"
#include "cmd/dispatcher.h"
#include "cmd/host_state.h"

namespace {

// Adds every name or fails before the caller's list changes, naming the first that matches nothing.
MStatus addNames(const std::vector<std::string>& names, MSelectionList& list) {
  MSelectionList found;
  for (const std::string& name : names) {
    if (!found.add(MString(name.c_str()))) {
      const std::string command = loom::cmd::hostState().dispatcher().currentCommand();
      loom::cmd::reportError((command.empty() ? "" : command + ": ") + "No object matches name: " + name);
      return MS::kInvalidParameter;
    }
  }
  // Reached only when every name matched, so the caller's list changes all at once or not at all.
  return list.merge(found);
}

}  // namespace

MStatus MArgDatabase::getFlagArgument(const char* flag, unsigned int index, MSelectionList& list) const {
  const loom::cmd::FlagUse* use = flag ? parsed().use(flag) : nullptr;
  if (use == nullptr || index >= use->values.size()) return MS::kFailure;
  return addNames({use->values[index].asString()}, list);
}

MStatus MArgDatabase::getCommandArgument(unsigned int index, MSelectionList& list) const {
  if (index >= parsed().commandArgs.size()) return MS::kFailure;
  return addNames({parsed().commandArgs[index].asString()}, list);
}

MStatus MArgDatabase::getObjects(MSelectionList& list) const {
  // Only an empty object list with selectionAsDefault reads the active selection; an empty list
  // without it goes through addNames and adds nothing.
  if (parsed().objects.empty() && parsed().selectionAsDefault) {
    MSelectionList active;
    const MStatus status = MGlobal::getActiveSelectionList(active);
    if (!status) return status;
    return list.merge(active);
  }
  return addNames(parsed().objects, list);
}
