#pragma once
// The draw-override creators registered through MHWRender::MDrawRegistry, kept for the views, which call
// the creator of a DAG object's classification to draw it.

#include <string>
#include <vector>

#include <maya/MDrawRegistry.h>

namespace loom::plugin {

struct DrawOverrideEntry {
  std::string classification;
  std::string registrant;
  MHWRender::MDrawRegistry::DrawOverrideCreator creator = nullptr;
  std::string plugin;  // the owner; empty for host code
};

// The creator for a node type's classification: the one registered under it, or under the longest
// registered classification that starts it ("drawdb/geometry/foo" serves "drawdb/geometry/foo/bar").
const DrawOverrideEntry* findDrawOverride(const std::string& classification);
std::vector<DrawOverrideEntry> drawOverrides();

// The API version from which draw overrides exist.
constexpr int kDrawOverrideApiVersion = 201400;

}  // namespace loom::plugin
