#include "mesh/uvops/nested_dissection.h"

#include <algorithm>

#include "mesh/uvops/uv_arrays.h"

namespace loom::mesh::uvops_detail {
namespace {

// Pieces this small are eliminated as they come: splitting them further saves nothing worth the work.
constexpr int kLeafSize = 64;

class Dissection {
 public:
  Dissection(const std::vector<int>& offsets, const std::vector<int>& neighbours)
      : offsets_(offsets), neighbours_(neighbours), n_(static_cast<int>(offsets.size()) - 1),
        part_(at(n_), 0), level_(at(n_), -1) {}

  std::vector<int> run() {
    order_.reserve(at(n_));
    std::vector<int> all(at(n_));
    for (int i = 0; i < n_; ++i) all[at(i)] = i;
    // An explicit stack of pieces rather than recursion: a long thin shell dissects into many levels.
    struct Task {
      std::vector<int> nodes;
      std::vector<int> separator;  // appended once both halves are done
      bool split = false;
    };
    std::vector<Task> stack;
    stack.push_back({std::move(all), {}, false});
    int nextPart = 1;
    while (!stack.empty()) {
      Task& task = stack.back();
      if (task.split) {
        order_.insert(order_.end(), task.separator.begin(), task.separator.end());
        stack.pop_back();
        continue;
      }
      task.split = true;
      std::vector<int> nodes = std::move(task.nodes);
      const int piece = nextPart++;
      for (int i : nodes) part_[at(i)] = piece;
      std::vector<std::vector<int>> halves;
      std::vector<int> separator;
      if (static_cast<int>(nodes.size()) <= kLeafSize || !bisect(nodes, piece, halves, separator)) {
        task.separator = std::move(nodes);  // eliminated whole, as a leaf
        continue;
      }
      task.separator = std::move(separator);
      // Pushed so that the first half is ordered first: the order does not change the fill, only ties.
      for (auto h = halves.rbegin(); h != halves.rend(); ++h) stack.push_back({std::move(*h), {}, false});
    }
    return std::move(order_);
  }

 private:
  // Breadth-first levels from `from` over the nodes of `piece`; answers the nodes in the order reached.
  std::vector<int> levels(int from, int piece) {
    std::vector<int> reached{from};
    level_[at(from)] = 0;
    for (Index k = 0; k < reached.size(); ++k) {
      const int i = reached[k];
      for (int e = offsets_[at(i)]; e < offsets_[at(i) + 1]; ++e) {
        const int j = neighbours_[at(e)];
        if (part_[at(j)] == piece && level_[at(j)] < 0) {
          level_[at(j)] = level_[at(i)] + 1;
          reached.push_back(j);
        }
      }
    }
    return reached;
  }

  void clearLevels(const std::vector<int>& nodes) {
    for (int i : nodes) level_[at(i)] = -1;
  }

  // Splits a piece: each connected component on its own, a component large enough by the middle level of
  // a breadth-first search from a node at the far end of it. False when nothing splits it.
  bool bisect(const std::vector<int>& nodes, int piece, std::vector<std::vector<int>>& halves, std::vector<int>& separator) {
    for (int start : nodes) {
      if (level_[at(start)] >= 0) continue;
      std::vector<int> component = levels(start, piece);
      if (component.size() < nodes.size()) {
        halves.push_back(component);  // levels stay set: they mark the nodes as seen
        continue;
      }
      // One connected piece: search again from its far end (a pseudo-peripheral node) for long, thin levels.
      clearLevels(component);
      const int far = levels(component.back(), piece).back();
      clearLevels(component);
      std::vector<int> reached = levels(far, piece);
      const int middle = level_[at(reached[reached.size() / 2])];
      std::vector<int> before, after;
      for (int i : reached) {
        const int l = level_[at(i)];
        (l < middle ? before : l == middle ? separator : after).push_back(i);
      }
      clearLevels(reached);
      if (before.empty() || after.empty()) return false;
      halves.push_back(std::move(before));
      halves.push_back(std::move(after));
      return true;
    }
    for (int i : nodes) level_[at(i)] = -1;
    return halves.size() > 1;
  }

  const std::vector<int>& offsets_;
  const std::vector<int>& neighbours_;
  const int n_;
  std::vector<int> part_, level_, order_;
};

}  // namespace

std::vector<int> nestedDissection(const std::vector<int>& offsets, const std::vector<int>& neighbours) {
  if (offsets.size() < 2) return {};
  return Dissection(offsets, neighbours).run();
}

}  // namespace loom::mesh::uvops_detail
