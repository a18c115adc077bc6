#pragma once
// What stands behind the plug-in object that initializePlugin and uninitializePlugin receive: the
// plug-in's name and the load it belongs to, so that an object kept from an earlier load finds nothing.

#include <cstdint>
#include <string>

#include <maya/loom/ObjectImpl.h>

namespace loom::plugin {

class PluginObject : public ObjectImpl {
 public:
  PluginObject(std::string name, std::uint64_t serial) : name_(std::move(name)), serial_(serial) {}
  // The type list has no plug-in entry; the name below says what it is.
  MFn::Type apiType() const override { return MFn::kBase; }
  const char* apiTypeStr() const override { return "kPlugin"; }

  const std::string& name() const { return name_; }
  std::uint64_t serial() const { return serial_; }

 private:
  std::string name_;
  std::uint64_t serial_;
};

}  // namespace loom::plugin
