#pragma once
// The headless UI: windows, layouts, controls and menus kept as a tree, with the values a script sets
// and reads through them. Nothing is drawn; a test (or `loomClick`) "clicks" a control to run its
// callbacks.
//
// Names: every element has a short name, unique among its siblings, and a full path from its window
// ("win|layout|ctrl"). Lookups take either; a short name finds the first element of that name in creation
// order.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <maya/MStatus.h>

#include "mel/command_host.h"

namespace loom::cmd {

enum class UiCategory { Window, Layout, Control, Collection, Menu, MenuItem };

struct UiElement {
  std::string type;  // the command that made it: "window", "columnLayout", "checkBox"...
  UiCategory category = UiCategory::Control;
  std::string name;
  UiElement* parent = nullptr;
  std::vector<std::unique_ptr<UiElement>> children;
  // Values by the long name of the flag that sets them ("value", "label", "command"...).
  std::map<std::string, mel::Value> values;
  // For radio buttons and radio menu items: the collection they belong to.
  UiElement* collection = nullptr;

  std::string path() const;
  // The value of a flag, or `fallback` when it was never set.
  mel::Value get(const std::string& key, const mel::Value& fallback = mel::Value()) const;
  bool flag(const std::string& key, bool fallback = false) const;
};

class UiRegistry {
 public:
  // By full path or short name; with a type, only an element of that type matches. Null when none does.
  UiElement* find(const std::string& nameOrPath, const std::string& type = {}) const;
  // Every element, depth first in creation order.
  std::vector<UiElement*> all() const;

  // Adds an element under `parent` (a window when null); an empty name gets "<type><n>". Fails (null, with
  // `error` set) when the name is taken among the siblings.
  UiElement* create(const std::string& type, UiCategory category, const std::string& name, UiElement* parent,
                    std::string& error);
  // Removes an element with everything under it; the current parents that were inside it are cleared.
  void remove(UiElement* element);

  // Where the next layout or control goes (setParent), and the next menu item (setParent -menu).
  UiElement* currentParent() const { return currentParent_; }
  void setCurrentParent(UiElement* element) { currentParent_ = element; }
  UiElement* currentMenu() const { return currentMenu_; }
  void setCurrentMenu(UiElement* element) { currentMenu_ = element; }
  // The radio collection new radio buttons join.
  UiElement* currentCollection() const { return currentCollection_; }
  void setCurrentCollection(UiElement* element) { currentCollection_ = element; }

  // The radio buttons of a collection, in creation order.
  std::vector<UiElement*> collectionMembers(const UiElement* collection) const;

 private:
  std::vector<std::unique_ptr<UiElement>> windows_;
  std::map<std::string, int> autoNames_;
  UiElement* currentParent_ = nullptr;
  UiElement* currentMenu_ = nullptr;
  UiElement* currentCollection_ = nullptr;
};

// ---- The C++ side of the controls, for tests and host code --------------------------------------------

bool uiExists(const std::string& nameOrPath);
// The value a query with that flag would answer ("value", "v", "text", "select"...); false when there is
// no such element.
bool uiValue(const std::string& nameOrPath, const std::string& flag, mel::Value& value);
// Sets a value the way an edit does (no callback runs).
MStatus setUiValue(const std::string& nameOrPath, const std::string& flag, const mel::Value& value);
// Clicks a control as a user would: a check box toggles (or takes `value`), a radio button is selected, a
// field takes `value`, and the control's callbacks run with undo on. Fails for an unknown name or an
// element that cannot be clicked.
MStatus clickUi(const std::string& nameOrPath, const mel::Value* value = nullptr);

}  // namespace loom::cmd

namespace loom::cmd {

// `deleteUI -toolContext name` (and other kinds this layer does not own) hand the name to a hook that the
// owning layer sets; the hook answers whether the name was known and removed.
using UiDeleteHook = bool (*)(const std::string& name);
void setUiDeleteHook(const std::string& kindFlag, UiDeleteHook hook);

}  // namespace loom::cmd
