#include "uvtools/uvLinkRegistry.h"

#include <algorithm>

namespace {

void removeCallback(MCallbackId& id) {
  if (id != 0) MMessage::removeCallback(id);
  id = 0;
}

void releaseRecord(uvLinkRecord* record) {
  removeCallback(record->shapeDirtyCallback);
  removeCallback(record->transformDirtyCallback);
  removeCallback(record->destroyedCallback);
  delete record;
}

// A link still live when the process ends (the host quit with the plug-in loaded) is ended here: its
// callbacks live on the proxy's nodes and point back at the record, which holds those nodes, so neither
// would ever be freed. The host's callback table is reached first so that it is made before this list
// and outlives it.
struct RecordList {
  RecordList() { MMessage::currentCallbackId(); }
  ~RecordList() {
    while (!records.empty()) {
      uvLinkRecord* record = records.back();
      records.pop_back();
      releaseRecord(record);
    }
  }
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  std::vector<uvLinkRecord*> records;
};

std::vector<uvLinkRecord*>& registry() {
  static RecordList list;
  return list.records;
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
  releaseRecord(record);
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
