#pragma once
// Where a plug points inside its node: the chain of attributes from a top-level attribute down to the
// plug's own, with the logical index taken at each array level. Installed only because MPlug holds one.

namespace loom::dg {

class Attribute;

struct PlugPath {
  static constexpr int kMaxDepth = 6;

  // attr[i + 1] is a child of the compound attr[i]. index[i] is the logical index chosen when attr[i] is
  // an array, and -1 when it is not, or when the plug stands for the whole array (last level only).
  const Attribute* attr[kMaxDepth] = {};
  int index[kMaxDepth] = {-1, -1, -1, -1, -1, -1};
  int depth = 0;

  const Attribute* root() const { return depth ? attr[0] : nullptr; }
  const Attribute* leaf() const { return depth ? attr[depth - 1] : nullptr; }
  int leafIndex() const { return depth ? index[depth - 1] : -1; }

  bool operator==(const PlugPath& other) const {
    if (depth != other.depth) return false;
    for (int i = 0; i < depth; ++i)
      if (attr[i] != other.attr[i] || index[i] != other.index[i]) return false;
    return true;
  }
  bool operator!=(const PlugPath& other) const { return !(*this == other); }
  // Whether this path is `other` or lies inside it (an element or child of it).
  bool isWithin(const PlugPath& other) const {
    if (depth < other.depth) return false;
    for (int i = 0; i < other.depth; ++i) {
      if (attr[i] != other.attr[i]) return false;
      const bool wholeArray = i + 1 == other.depth && other.index[i] == -1;
      if (!wholeArray && index[i] != other.index[i]) return false;
    }
    return true;
  }
};

}  // namespace loom::dg
