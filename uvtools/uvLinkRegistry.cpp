#include "uvtools/uvLinkRegistry.h"

#include <algorithm>

namespace {

std::vector<uvLinkRecord*>& registry() {
  static std::vector<uvLinkRecord*> records;
  return records;
}

void removeCallback(MCallbackId& id) {
  if (id != 0) MMessage::removeCallback(id);
  id = 0;
}

}  // namespace

bool uvLinkRecord::proxy(MDagPath& path) {
  const bool alive = uvLinkRegistry::currentPath(proxyNode, proxyPath);
  path = proxyPath;
  return alive;
}

bool uvLinkRecord::scratchCopy(MDagPath& path) {
  const bool alive = uvLinkRegistry::currentPath(scratchNode, scratchPath);
  path = scratchPath;
  return alive;
}

bool uvLinkRecord::source(MDagPath& path) {
  const bool alive = uvLinkRegistry::currentPath(sourceNode, sourcePath);
  path = sourcePath;
  return alive;
}

const std::vector<uvLinkRecord*>& uvLinkRegistry::records() { return registry(); }

void uvLinkRegistry::add(uvLinkRecord* record) { registry().push_back(record); }

void uvLinkRegistry::release(uvLinkRecord* record) {
  std::vector<uvLinkRecord*>& records = registry();
  const auto at = std::find(records.begin(), records.end(), record);
  if (at == records.end()) return;
  records.erase(at);
  removeCallback(record->shapeDirtyCallback);
  removeCallback(record->transformDirtyCallback);
  removeCallback(record->destroyedCallback);
  delete record;
}

void uvLinkRegistry::releaseAll() {
  while (!registry().empty()) release(registry().back());
  std::vector<uvLinkRecord*>().swap(registry());
}

uvLinkRecord* uvLinkRegistry::findByProxy(const MDagPath& path) {
  for (uvLinkRecord* record : registry()) {
    MDagPath proxy;
    if (record->proxy(proxy) && proxy == path) return record;
  }
  return nullptr;
}

uvLinkRecord* uvLinkRegistry::findLiveBySource(const MDagPath& path) {
  for (uvLinkRecord* record : registry()) {
    MDagPath source, proxy;
    if (record->source(source) && source == path && record->proxy(proxy) && proxy.fullPathName().length() > 0)
      return record;
  }
  return nullptr;
}

bool uvLinkRegistry::currentPath(const MObjectHandle& node, MDagPath& path) {
  if (!node.isValid()) return false;
  if (path.isValid() && path.node() == node.objectRef()) return true;
  MDagPath found;
  if (!MDagPath::getAPathTo(node.objectRef(), found)) return false;
  path = found;
  return true;
}
