/*
 * Implements the MFnPlugin function set on top of the plug-in manager. The set holds a plug-in
 * MObject, and each member call looks up that object's PluginRecord again and passes the record to
 * the manager with its registration. The constructor checks the object and the required API
 * version and, only while the plug-in is initializing, records vendor and version. When the object
 * is unknown or the constructor failed, object_ is empty, so later calls return the
 * kInvalidParameter that the record lookup reports. findPlugin and isNodeRegistered use no object.
 */
#include <maya/MFnPlugin.h>

#include <cctype>
#include <string>

#include "core/host_info.h"
#include "core/messages.h"
#include "dg/node_type.h"
#include "plugin/plugin_manager.h"

using loom::plugin::PluginRecord;

namespace {

// The record of a live plug-in object, or null with `status` set.
PluginRecord* recordOf(const MObject& object, MStatus* status) {
  PluginRecord* record = loom::plugin::pluginOfObject(object);
  // status is written on both outcomes, so callers return it unchanged when the record is null.
  if (status) *status = record ? MS::kSuccess : MS::kInvalidParameter;
  return record;
}

// Accepts 1 to 9 decimal digits only, so std::stoi in the constructor cannot overflow an int:
// 999999999 fits, while a ten-digit string such as 9999999999 is rejected here. Signs, spaces and
// dots fail, so "2014.5" or "-1" are reported as not an API version.
bool isVersionNumber(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return text.size() <= 9;
}

}  // namespace

MFnPlugin::MFnPlugin() = default;

MFnPlugin::MFnPlugin(MObject& object, const char* vendor, const char* version, const char* requiredApiVersion,
                     MStatus* status) {
  MStatus result = setObject(object);
  // A null required version counts as "Any", which skips the version check.
  const std::string required = requiredApiVersion ? requiredApiVersion : "Any";
  // The version is checked only when setObject succeeded, so a bad object reports
  // kInvalidParameter without a version message. For example "201600" against a host reporting
  // 201400 posts an error and gives kFailure, while "abc" gives kInvalidParameter.
  if (result && required != "Any") {
    if (!isVersionNumber(required)) {
      loom::postMessage(loom::MessageKind::Error, "MFnPlugin: " + required + " is not an API version");
      result = MS::kInvalidParameter;
    } else if (std::stoi(required) > loom::hostApiVersion()) {
      loom::postMessage(loom::MessageKind::Error, "MFnPlugin: the plug-in requires host API " + required +
                                                      "; this host has " + std::to_string(loom::hostApiVersion()));
      result = MS::kFailure;
    }
  }
  if (!result) {
    object_ = MObject();  // a set that failed answers every call with a failure
  } else if (PluginRecord* record = loom::plugin::pluginOfObject(object_)) {
    // Only the load describes the plug-in; uninitializePlugin's set ("Unknown") must not rename it.
    if (record->state == PluginRecord::State::Initializing) {
      // A null vendor or version is stored as "Unknown".
      record->vendor = vendor ? vendor : "Unknown";
      record->version = version ? version : "Unknown";
    }
  }
  if (status) *status = result;
}

MFnPlugin::~MFnPlugin() = default;

MFn::Type MFnPlugin::type() const { return MFn::kBase; }

// On an unknown object the set is emptied rather than left on its previous object, so one failed
// setObject makes every later call fail too.
MStatus MFnPlugin::setObject(const MObject& object) {
  if (!loom::plugin::pluginOfObject(object)) {
    object_ = MObject();
    return MS::kInvalidParameter;
  }
  object_ = object;
  return MS::kSuccess;
}

MString MFnPlugin::vendor(MStatus* status) const {
  const PluginRecord* record = recordOf(object_, status);
  return record ? MString(record->vendor.c_str()) : MString();
}

MString MFnPlugin::version(MStatus* status) const {
  const PluginRecord* record = recordOf(object_, status);
  return record ? MString(record->version.c_str()) : MString();
}

MString MFnPlugin::apiVersion(MStatus* status) const {
  const PluginRecord* record = recordOf(object_, status);
  return record ? MString(record->apiVersion.c_str()) : MString();
}

MString MFnPlugin::name(MStatus* status) const {
  const PluginRecord* record = recordOf(object_, status);
  return record ? MString(record->name.c_str()) : MString();
}

MString MFnPlugin::loadPath(MStatus* status) const {
  const PluginRecord* record = recordOf(object_, status);
  return record ? MString(record->directory.c_str()) : MString();
}

// Returns kSuccess only when the name is unchanged. An empty name gives kInvalidParameter, and any
// other name posts a warning and returns kNotImplemented without touching the record, whatever
// allowRename says.
MStatus MFnPlugin::setName(const MString& newName, bool allowRename) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  if (!record) return status;
  const std::string wanted = newName.asChar();
  if (wanted.empty()) return MS::kInvalidParameter;
  if (wanted == record->name) return MS::kSuccess;
  // Renaming would cut the plug-in off from its file's name, by which loadPlugin and pluginInfo find it.
  (void)allowRename;
  loom::postMessage(loom::MessageKind::Warning,
                    "MFnPlugin::setName: plug-in " + record->name + " keeps the name of its file");
  return MS::kNotImplemented;
}

// Unlike the constructor, this does not check the plug-in's state, so the version can be changed
// after loading. Without a record it returns the lookup's kInvalidParameter.
MStatus MFnPlugin::setVersion(const MString& newVersion) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  if (record) record->version = newVersion.asChar();
  return status;
}

MStatus MFnPlugin::registerCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                   MCreateSyntaxFunction createSyntaxFunction) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  // The manager receives this plug-in's record with the command, so the registration is made on
  // the plug-in's behalf.
  return record ? loom::plugin::addCommand(record, commandName, creatorFunction, createSyntaxFunction) : status;
}

MStatus MFnPlugin::deregisterCommand(const MString& commandName) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  return record ? loom::plugin::removeCommand(record, commandName) : status;
}

MStatus MFnPlugin::registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction) {
  // The short form registers the context command with an empty tool name and no tool creator or
  // syntax.
  return registerContextCommand(commandName, creatorFunction, MString(), nullptr, nullptr);
}

MStatus MFnPlugin::registerContextCommand(const MString& commandName, MCreatorFunction creatorFunction,
                                          const MString& toolCmdName, MCreatorFunction toolCmdCreator,
                                          MCreateSyntaxFunction toolCmdSyntax) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  if (!record) return status;
  return loom::plugin::addContextCommand(record, commandName, creatorFunction, toolCmdName, toolCmdCreator,
                                         toolCmdSyntax);
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName) {
  // The short form passes an empty tool name.
  return deregisterContextCommand(commandName, MString());
}

MStatus MFnPlugin::deregisterContextCommand(const MString& commandName, const MString& toolCmdName) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  return record ? loom::plugin::removeContextCommand(record, commandName, toolCmdName) : status;
}

MStatus MFnPlugin::registerNode(const MString& typeName, const MTypeId& typeId, MCreatorFunction creatorFunction,
                                MInitializeFunction initFunction, MPxNode::Type type, const MString* classification) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  if (!record) return status;
  // The manager gets the numeric id from typeId.id(); classification is passed on as the pointer
  // it is, null included.
  return loom::plugin::addNode(record, typeName, typeId.id(), creatorFunction, initFunction, type, classification);
}

MStatus MFnPlugin::deregisterNode(const MTypeId& typeId) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  return record ? loom::plugin::removeNode(record, typeId.id()) : status;
}

MStatus MFnPlugin::registerUI(const MString& creationProc, const MString& deletionProc,
                              const MString& batchCreationProc, const MString& batchDeletionProc) {
  MStatus status;
  PluginRecord* record = recordOf(object_, &status);
  if (!record) return status;
  // The four procedure names are passed in the order creation, deletion, batch creation, batch
  // deletion.
  return loom::plugin::setUi(record, {creationProc.asChar(), deletionProc.asChar(), batchCreationProc.asChar(),
                                      batchDeletionProc.asChar()});
}

MObject MFnPlugin::findPlugin(const MString& pluginName) {
  PluginRecord* record = loom::plugin::findPlugin(pluginName.asChar());
  // A record that exists but is not loaded gives a null MObject, as does a name with no record.
  return record && record->loaded() ? record->object : MObject();
}

bool MFnPlugin::isNodeRegistered(const MString& typeName) {
  // Looks in the whole type registry, so any registered type name counts, not only types of loaded
  // plug-ins.
  return loom::dg::TypeRegistry::instance().find(typeName.asChar()) != nullptr;
}
