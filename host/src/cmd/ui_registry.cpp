/*
 * Keeps the headless UI tree, in which every element is owned through `unique_ptr` children,
 * either under its parent or in the top-level `windows_` list. `find` resolves a `|` path by
 * walking down from the windows one child at a time, or resolves a short name by a depth-first
 * search. `create` picks or checks a name unique among the siblings before attaching the new
 * element. `remove` clears every registry pointer that reaches into the doomed subtree before
 * erasing it. The helpers `splitPath`, `childNamed`, `visit` and `contains` serve these lookups.
 */
#include "cmd/ui_registry.h"

#include <algorithm>
#include <functional>

namespace loom::cmd {

namespace {

// Empty segments are dropped, so "|win||ctrl|" yields {"win", "ctrl"}, and a string made only of
// bars yields an empty list.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '|') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

UiElement* childNamed(const std::vector<std::unique_ptr<UiElement>>& children, const std::string& name) {
  for (const auto& child : children) {
    if (child->name == name) return child.get();
  }
  return nullptr;
}

// A pre-order, depth-first walk in creation order. When `f` returns false, the element's children
// are skipped and the loop at that level ends, but outer levels continue. A callback that wants to
// stop the whole walk must therefore keep returning false, as `find` does.
void visit(const std::vector<std::unique_ptr<UiElement>>& elements, const std::function<bool(UiElement*)>& f) {
  for (const auto& element : elements) {
    if (!f(element.get())) return;
    visit(element->children, f);
  }
}

bool contains(const UiElement* ancestor, const UiElement* element) {
  // Walks parent links upward from `element`, so the result is true when `ancestor` is the element
  // itself or above it. A null `element` gives false.
  for (; element != nullptr; element = element->parent) {
    if (element == ancestor) return true;
  }
  return false;
}

}  // namespace

// Recurses to the root, so a checkBox inside layout "col" in window "win" gives "win|col|cb".
std::string UiElement::path() const { return parent ? parent->path() + "|" + name : name; }

mel::Value UiElement::get(const std::string& key, const mel::Value& fallback) const {
  const auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

bool UiElement::flag(const std::string& key, bool fallback) const {
  const auto it = values.find(key);
  // Any non-zero integer reading of the stored value counts as true.
  return it == values.end() ? fallback : it->second.asInt() != 0;
}

UiElement* UiRegistry::find(const std::string& nameOrPath, const std::string& type) const {
  UiElement* found = nullptr;
  // A `|` anywhere means a path, and each part must be a direct child of the previous one,
  // starting from the windows. Otherwise the first element of that name (and type, if given) in
  // depth-first creation order is taken.
  if (nameOrPath.find('|') != std::string::npos) {
    const std::vector<std::string> parts = splitPath(nameOrPath);
    if (parts.empty()) return nullptr;
    found = childNamed(windows_, parts.front());
    for (std::size_t i = 1; found != nullptr && i < parts.size(); ++i) found = childNamed(found->children, parts[i]);
  } else {
    visit(windows_, [&](UiElement* element) {
      if (element->name == nameOrPath && (type.empty() || element->type == type)) found = element;
      return found == nullptr;
    });
  }
  // Checked again because the path branch ignores `type` while walking.
  return found != nullptr && (type.empty() || found->type == type) ? found : nullptr;
}

std::vector<UiElement*> UiRegistry::all() const {
  std::vector<UiElement*> elements;
  visit(windows_, [&](UiElement* element) {
    elements.push_back(element);
    return true;
  });
  return elements;
}

UiElement* UiRegistry::create(const std::string& type, UiCategory category, const std::string& name,
                              UiElement* parent, std::string& error) {
  std::vector<std::unique_ptr<UiElement>>& siblings = parent ? parent->children : windows_;
  std::string chosen = name;
  if (chosen.empty()) {
    do {
      // The counter is kept per type and never goes back, so it starts with "checkBox1", and after
      // "checkBox1" is removed the next automatic name is "checkBox2". Names already taken among
      // the siblings are skipped. For a window, names used anywhere in the tree are skipped too.
      chosen = type + std::to_string(++autoNames_[type]);
    } while (childNamed(siblings, chosen) != nullptr || (parent == nullptr && find(chosen) != nullptr));
  } else if (childNamed(siblings, chosen) != nullptr) {
    error = "Object's name '" + chosen + "' is not unique.";
    return nullptr;
  }
  auto element = std::make_unique<UiElement>();
  element->type = type;
  element->category = category;
  element->name = chosen;
  element->parent = parent;
  siblings.push_back(std::move(element));
  // The pointer stays valid until `remove`, because growing `siblings` moves only the
  // `unique_ptr`, not the element.
  return siblings.back().get();
}

void UiRegistry::remove(UiElement* element) {
  if (element == nullptr) return;
  // The current pointers are cleared first, because erasing the subtree below would leave them
  // dangling.
  if (contains(element, currentParent_)) currentParent_ = nullptr;
  if (contains(element, currentMenu_)) currentMenu_ = nullptr;
  if (contains(element, currentCollection_)) currentCollection_ = nullptr;
  // Buttons elsewhere that belonged to a collection inside it are left without one.
  visit(windows_, [&](UiElement* other) {
    // The loop visits the whole tree, because collection members can live outside the removed
    // subtree.
    if (other->collection != nullptr && contains(element, other->collection)) other->collection = nullptr;
    return true;
  });
  std::vector<std::unique_ptr<UiElement>>& siblings = element->parent ? element->parent->children : windows_;
  // Erasing the `unique_ptr` destroys the element and, through its `children`, its entire subtree.
  siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                [element](const std::unique_ptr<UiElement>& e) { return e.get() == element; }),
                 siblings.end());
}

std::vector<UiElement*> UiRegistry::collectionMembers(const UiElement* collection) const {
  std::vector<UiElement*> members;
  visit(windows_, [&](UiElement* element) {
    // Membership is compared by pointer, so a null `collection` returns every element that belongs
    // to no collection.
    if (element->collection == collection) members.push_back(element);
    return true;
  });
  return members;
}

}  // namespace loom::cmd
