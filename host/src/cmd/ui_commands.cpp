// The UI commands: one command per element type (window, the layouts, the controls, menus), made from the
// type table, plus setParent, showWindow, deleteUI, control and loomClick.

#include <algorithm>

#include "cmd/arg_parse.h"
#include "cmd/builtin_commands.h"
#include "cmd/dispatcher.h"
#include "cmd/host_command.h"
#include "cmd/host_state.h"
#include "cmd/mel_runner.h"
#include "cmd/ui_control_types.h"

namespace loom::cmd {

namespace {

using mel::Value;

// Each call goes through hostState(), so the UI registry always belongs to the current host state
// and a host state is made on first use.
UiRegistry& ui() { return hostState().ui(); }

// Function-local static outside HostState, so delete hooks set with setUiDeleteHook live on across
// resetHostState.
std::map<std::string, UiDeleteHook>& deleteHooks() {
  static std::map<std::string, UiDeleteHook> hooks;
  return hooks;
}

// ---- Values -------------------------------------------------------------------------------------------

Value typedValue(const mel::CommandArg& arg, MSyntax::MArgType type) {
  // Readers fill these; each starts at zero or false before the read.
  bool b = false;
  int i = 0;
  double d = 0.0;
  switch (type) {
    // Booleans are stored as the integers 0 and 1, never as a separate boolean value.
    case MSyntax::kBoolean: readBool(arg, b); return Value(b ? 1 : 0);
    case MSyntax::kLong:
    case MSyntax::kUnsigned: readInt(arg, i); return Value(i);
    case MSyntax::kDouble: readDouble(arg, d); return Value(d);
    // Strings and every other argument type keep their text form.
    default: return Value(arg.asString());
  }
}

// One flag use as a stored value: nothing for a flag without arguments (it reads as 1), the typed value
// for one argument, an array for several.
Value useValue(const UiFlag& desc, const std::vector<mel::CommandArg>& values) {
  // A flag with no argument types is stored as 1, for example -collapse alone becomes 1.
  if (desc.args.empty()) return Value(1);
  // Exactly one argument type stores that single argument typed, so an int flag given "5" becomes
  // the integer 5.
  if (desc.args.size() == 1) return typedValue(values.at(0), desc.args[0]);
  auto all = [&desc](auto test) { return std::all_of(desc.args.begin(), desc.args.end(), test); };
  // All-int flags become an int array: args {kLong,kLong} with "3" "4" give {3,4}.
  if (all([](MSyntax::MArgType t) { return t == MSyntax::kLong; })) {
    std::vector<int> items;
    for (const mel::CommandArg& v : values) items.push_back(typedValue(v, MSyntax::kLong).asInt());
    return Value(std::move(items));
  }
  // Mixed int and float flags become a float array: {kLong,kDouble} with "2" "0.5" give {2.0,0.5},
  // each value read with its own declared type.
  if (all([](MSyntax::MArgType t) { return t == MSyntax::kLong || t == MSyntax::kDouble; })) {
    std::vector<double> items;
    for (std::size_t k = 0; k < values.size(); ++k) items.push_back(typedValue(values[k], desc.args[k]).asFloat());
    return Value(std::move(items));
  }
  // Any other mix, such as a string with an int, keeps every argument as text in a string array.
  std::vector<std::string> items;
  for (const mel::CommandArg& v : values) items.push_back(v.asString());
  return Value(std::move(items));
}

// The value a query answers for a flag never set: 0.0, "" or 0 for one argument, 0 for none, an
// empty string array for several.
Value zeroFor(const UiFlag& desc) {
  if (desc.args.size() == 1) {
    switch (desc.args[0]) {
      case MSyntax::kDouble: return Value(0.0);
      case MSyntax::kString: return Value(std::string());
      default: return Value(0);
    }
  }
  if (desc.args.empty()) return Value(0);
  return Value(std::vector<std::string>());
}

// Looks in the element type's own flags first, then the flags common to all elements, so a type's
// own flag wins over a common flag with the same name; null when neither has it.
const UiFlag* findSpec(const std::string& typeName, const std::string& flag) {
  auto matches = [&](const UiFlag& f) { return flag == f.shortName || flag == f.longName; };
  if (const UiControlType* type = findUiControlType(typeName)) {
    for (const UiFlag& f : type->flags) {
      if (matches(f)) return &f;
    }
  }
  for (const UiFlag& f : commonUiFlags()) {
    if (matches(f)) return &f;
  }
  return nullptr;
}

// The first collection member whose "select" value is set; null when none is.
UiElement* selectedMember(const UiElement& collection) {
  for (UiElement* member : ui().collectionMembers(&collection)) {
    if (member->flag("select")) return member;
  }
  return nullptr;
}

// Clears "select" on every member of the button's collection before setting it on the button, so
// at most one member stays selected; a button without a collection just gets select set.
void selectInCollection(UiElement& button) {
  if (button.collection != nullptr) {
    for (UiElement* member : ui().collectionMembers(button.collection)) member->values["select"] = Value(0);
  }
  button.values["select"] = Value(1);
}

// Climbs parent links to the topmost element; null stays null.
UiElement* windowOf(UiElement* element) {
  while (element != nullptr && element->parent != nullptr) element = element->parent;
  return element;
}

// ---- Queries ------------------------------------------------------------------------------------------

Value childNames(const UiElement& element) {
  std::vector<std::string> names;
  for (const auto& child : element.children) names.push_back(child->name);
  return Value(std::move(names));
}

// Structure flags are answered from the tree itself; everything else comes from the element's
// stored values with a default.
Value answer(const UiElement& element, const UiFlag& desc) {
  const std::string key = desc.longName;
  if (key == "exists") return Value(1);
  if (key == "fullPathName") return Value(element.path());
  if (key == "parent") return Value(element.parent ? element.parent->path() : std::string());
  if (key == "numberOfChildren" || key == "numberOfItems" || key == "numberOfMenus") {
    // The three count flags all report the number of direct children, whatever kind they are.
    return Value(static_cast<int>(element.children.size()));
  }
  if (key == "childArray" || key == "itemArray" || key == "menuArray") return childNames(element);
  if (element.category == UiCategory::Collection) {
    const std::vector<UiElement*> members = ui().collectionMembers(&element);
    // A collection answers with the selected member's short name, or "NONE" when nothing is
    // selected.
    if (key == "select") {
      const UiElement* selected = selectedMember(element);
      return Value(selected ? selected->name : std::string("NONE"));
    }
    if (key == "numberOfCollectionItems") return Value(static_cast<int>(members.size()));
    if (key == "collectionItemArray") {
      std::vector<std::string> names;
      // Unlike childArray, collection items are listed by full path.
      for (const UiElement* member : members) names.push_back(member->path());
      return Value(std::move(names));
    }
  }
  if (key == "collection") return Value(element.collection ? element.collection->path() : std::string());
  // A window is hidden until it is shown; everything else starts enabled, visible and managed.
  if (key == "visible") return element.get(key, Value(element.category == UiCategory::Window ? 0 : 1));
  if (key == "enable" || key == "manage") return element.get(key, Value(1));
  // An unset label reads as the element's own name, except on layouts, which fall through to the
  // flag's zero value.
  if (key == "label" && element.category != UiCategory::Layout) return element.get(key, Value(element.name));
  return element.get(key, zeroFor(desc));
}

// ---- Edits --------------------------------------------------------------------------------------------

// Checks a use that names another element, before anything changes; empty when it is fine.
std::string checkUse(const UiElement* element, const UiControlType& type, const FlagUse& use) {
  // Only "select" on a collection and "collection" name other elements; every other use passes.
  const std::string key = use.desc().longName;
  if (key == "select" && type.category == UiCategory::Collection && !use.values.empty()) {
    UiElement* button = ui().find(use.values[0].asString());
    // With no element yet (creation checks), the named button only has to exist; on an edit it
    // must also belong to this collection.
    if (button == nullptr || (element != nullptr && button->collection != element)) {
      return "'" + use.values[0].asString() + "' is not an item of the collection";
    }
  }
  if (key == "collection" && !use.values.empty() && ui().find(use.values[0].asString()) == nullptr) {
    return "Collection '" + use.values[0].asString() + "' not found.";
  }
  return {};
}

void applyUse(UiElement& element, const UiControlType& type, const FlagUse& use) {
  // The type-aware lookup replaces the parser's flag description, so the name always resolves
  // against this element type.
  const UiFlag* desc = findSpec(type.name, use.desc().longName);
  if (desc == nullptr) return;
  const std::string key = desc->longName;
  // Read-only flags are silently ignored when edited.
  if (key == "exists" || key == "parent" || key == "fullPathName") return;
  if (key == "select") {
    if (type.category == UiCategory::Collection) {
      // checkUse has already confirmed the named button exists, so find is not null here.
      selectInCollection(*ui().find(use.values[0].asString()));
    } else {
      // On a radio button or radio menu item, -select selects the element itself within its own
      // collection.
      selectInCollection(element);
    }
    return;
  }
  if (key == "collection") {
    element.collection = ui().find(use.values[0].asString());
    return;
  }
  if (key == "setPane") {
    // The second argument is the pane index and the first the element name, so -setPane "btn" 2
    // stores values["pane2"] = "btn".
    const int pane = typedValue(use.values.at(1), MSyntax::kLong).asInt();
    element.values["pane" + std::to_string(pane)] = Value(use.values[0].asString());
    return;
  }
  if (key == "deleteAllItems") {
    while (!element.children.empty()) ui().remove(element.children.back().get());
    return;
  }
  const Value value = useValue(*desc, use.values);
  if (desc->multiUse) {
    Value& list = element.values[key];
    // A multi-use flag keeps a string array; whatever was stored under the key before is replaced
    // by an empty array first.
    if (list.type() != Value::Type::StringArray) list = Value(std::vector<std::string>());
    // Each use appends one entry: a single value as its string, several arguments as one text made
    // by argsToText.
    list.stringsRef().push_back(value.isArray() ? argsToText(use.values) : value.asString());
  } else {
    element.values[key] = value;
  }
}

// Two passes: every use is checked before any is applied, so a failing use leaves the element
// unchanged.
MStatus applyUses(UiElement* element, const UiControlType& type, const HostCall& call) {
  for (const FlagUse& use : call.args().parsed().uses) {
    const std::string problem = checkUse(element, type, use);
    if (!problem.empty()) return call.error(problem);
  }
  // A null element means only the checks run; createElement calls it this way before the element
  // exists.
  if (element != nullptr) {
    for (const FlagUse& use : call.args().parsed().uses) applyUse(*element, type, use);
  }
  return MS::kSuccess;
}

// ---- The element commands -----------------------------------------------------------------------------

UiElement* parentForNew(const UiControlType& type, const HostCall& call, std::string& error) {
  // An explicit -p parent wins over the current parent or menu, and its lookup failing sets the
  // error while returning null.
  MString explicitParent;
  if (call.args().getFlagArgument("p", 0, explicitParent)) {
    UiElement* parent = ui().find(explicitParent.asChar());
    if (parent == nullptr) error = "Parent '" + std::string(explicitParent.asChar()) + "' not found.";
    return parent;
  }
  switch (type.category) {
    // Windows are always top-level.
    case UiCategory::Window: return nullptr;
    case UiCategory::Menu: {
      // Into the menu bar layout being filled, else into the window's own menu bar.
      UiElement* current = ui().currentParent();
      // A menu goes into the menuBarLayout being filled, otherwise into the window above the
      // current parent.
      if (current != nullptr && current->type == "menuBarLayout") return current;
      UiElement* window = windowOf(current);
      if (window == nullptr) error = "No window found for the menu.";
      return window;
    }
    case UiCategory::MenuItem:
      if (ui().currentMenu() == nullptr) error = "No menu found for the menu item.";
      // Menu items go into the current menu; everything else needs a current parent layout.
      return ui().currentMenu();
    default:
      if (ui().currentParent() == nullptr) error = "Controls must have a layout. No layout found.";
      return ui().currentParent();
  }
}

MStatus createElement(const UiControlType& type, HostCall& call, const std::string& name) {
  std::string error;
  UiElement* parent = parentForNew(type, call, error);
  // Callers must test the error text, not the pointer, since a window's parent is null by design.
  if (!error.empty()) return call.error(error);
  // Named elements are checked before creation, so a bad -select or -collection creates nothing.
  MStatus status = applyUses(nullptr, type, call);  // checks only
  if (!status) return status;
  UiElement* element = ui().create(type.name, type.category, name, parent, error);
  if (element == nullptr) return call.error(error);
  // A new radio button joins the current collection before its flags apply, so an explicit
  // -collection flag overrides it.
  if (type.name == std::string("radioButton")) element->collection = ui().currentCollection();
  applyUses(element, type, call);
  switch (type.category) {
    case UiCategory::Window:
      ui().setCurrentParent(element);
      // A new window also clears the current menu, so later menu items cannot land in a menu of an
      // earlier window.
      ui().setCurrentMenu(nullptr);
      break;
    // Layouts become the current parent and so hold the controls made after them until setParent
    // moves elsewhere.
    case UiCategory::Layout: ui().setCurrentParent(element); break;
    case UiCategory::Collection: ui().setCurrentCollection(element); break;
    case UiCategory::Menu: ui().setCurrentMenu(element); break;
    case UiCategory::MenuItem:
      // Only an item made with -subMenu becomes the current menu, so the items that follow nest
      // under it.
      if (element->flag("subMenu")) ui().setCurrentMenu(element);
      break;
    default: break;
  }
  // Creation returns the full path of the new element.
  call.setResult(Value(element->path()));
  return MS::kSuccess;
}

MStatus elementCommand(const UiControlType& type, HostCall& call) {
  // The single optional object is the element name; empty when none is given.
  const std::string name = call.objects().empty() ? std::string() : call.objects().front();
  // -exists is checked before query and edit, and counts only an element of this command's own
  // type.
  if (call.args().isFlagSet("ex")) {
    if (name.empty()) return call.error("-exists needs an object name");
    call.setResult(Value(ui().find(name, type.name) != nullptr ? 1 : 0));
    return MS::kSuccess;
  }
  // Neither query nor edit means create, with the name possibly empty.
  if (!call.isQuery() && !call.isEdit()) return createElement(type, call, name);
  if (name.empty()) return call.error("needs the name of the object to " + std::string(call.isQuery() ? "query" : "edit"));
  UiElement* element = ui().find(name, type.name);
  if (element == nullptr) return call.error("Object '" + name + "' not found.");
  if (call.isEdit()) return applyUses(element, type, call);
  // A query answers only the first flag given; any others are ignored.
  const std::vector<FlagUse>& uses = call.args().parsed().uses;
  if (uses.empty()) return call.error("needs a flag to query");
  const UiFlag* desc = findSpec(type.name, uses.front().desc().longName);
  call.setResult(answer(*element, *desc));
  return MS::kSuccess;
}

void addFlags(MSyntax& syntax, const std::vector<UiFlag>& flags) {
  for (const UiFlag& flag : flags) {
    // A flag already present under either name is skipped; since elementSyntax adds type flags
    // before common ones, the type's version is the one kept.
    if (syntax.schema().findFlag(flag.shortName) || syntax.schema().findFlag(flag.longName)) continue;
    // The addFlag call takes six argument types; slots a flag does not use stay kNoArg.
    MSyntax::MArgType a[6] = {MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg,
                              MSyntax::kNoArg, MSyntax::kNoArg, MSyntax::kNoArg};
    for (std::size_t k = 0; k < flag.args.size() && k < 6; ++k) a[k] = flag.args[k];
    syntax.addFlag(flag.shortName, flag.longName, a[0], a[1], a[2], a[3], a[4], a[5]);
    if (flag.multiUse) syntax.makeFlagMultiUse(flag.shortName);
  }
}

MSyntax elementSyntax(const UiControlType& type) {
  // Zero or one object: the element name to query, edit or create with.
  MSyntax syntax = objectSyntax(0, 1);
  addFlags(syntax, type.flags);
  addFlags(syntax, commonUiFlags());
  return syntax;
}

// ---- setParent, showWindow, deleteUI, control -----------------------------------------------------------

MStatus setParentCommand(HostCall& call) {
  // -menu switches every step to the current menu instead of the current parent layout.
  const bool menus = call.args().isFlagSet("m");
  UiElement* current = menus ? ui().currentMenu() : ui().currentParent();
  if (call.isQuery()) {
    // A query reports the current path, or "NONE" when there is none.
    call.setResult(Value(current ? current->path() : std::string("NONE")));
    return MS::kSuccess;
  }
  UiElement* target = nullptr;
  if (call.args().isFlagSet("top")) {
    // -topLevel goes to the window holding the current parent or menu.
    target = windowOf(current);
  } else if (call.args().isFlagSet("u") || (!call.objects().empty() && call.objects().front() == "..")) {
    // -upLevel and ".." move to the parent; in menu mode a parent that is not a menu or menu item
    // clears the current menu instead.
    target = current ? current->parent : nullptr;
    if (menus && target != nullptr && target->category != UiCategory::Menu &&
        target->category != UiCategory::MenuItem) {
      target = nullptr;
    }
  } else if (!call.objects().empty()) {
    const std::string& name = call.objects().front();
    target = ui().find(name);
    if (target == nullptr) return call.error("Object '" + name + "' not found.");
    // A named target must be a menu or menu item in menu mode, otherwise a window or layout.
    const bool fits = menus ? (target->category == UiCategory::Menu || target->category == UiCategory::MenuItem)
                            : (target->category == UiCategory::Window || target->category == UiCategory::Layout);
    if (!fits) return call.error("'" + name + "' cannot be a parent.");
  } else {
    return call.error("needs a parent name, '..' or -upLevel");
  }
  if (menus) {
    ui().setCurrentMenu(target);
  } else {
    ui().setCurrentParent(target);
  }
  // Returns the new current path, or an empty string when it was cleared.
  call.setResult(Value(target ? target->path() : std::string()));
  return MS::kSuccess;
}

MStatus showWindowCommand(HostCall& call) {
  // With no name, the window holding the current parent is shown; a given name must be a window.
  UiElement* window = call.objects().empty() ? windowOf(ui().currentParent())
                                             : ui().find(call.objects().front(), "window");
  if (window == nullptr) {
    return call.error(call.objects().empty() ? "no window to show"
                                              : "Object '" + call.objects().front() + "' not found.");
  }
  // Showing only sets "visible", whose unset default on windows is 0.
  window->values["visible"] = Value(1);
  return MS::kSuccess;
}

// One deleteUI flag and the element categories it accepts; an empty list marks a kind handled by a
// delete hook.
struct DeleteKind {
  const char* shortName;
  const char* longName;
  std::vector<UiCategory> categories;
};

const std::vector<DeleteKind>& deleteKinds() {
  static const std::vector<DeleteKind> kinds = {
      {"wnd", "window", {UiCategory::Window}},
      {"ctl", "control", {UiCategory::Control, UiCategory::Layout}},
      {"lay", "layout", {UiCategory::Layout}},
      {"m", "menu", {UiCategory::Menu}},
      {"mi", "menuItem", {UiCategory::MenuItem}},
      {"cl", "collection", {UiCategory::Collection}},
      {"tc", "toolContext", {}},
      {"pnl", "panel", {}},
      {"ed", "editor", {}},
  };
  return kinds;
}

// If several kind flags are set, the one found last in the table decides.
MStatus deleteUiCommand(HostCall& call) {
  const DeleteKind* kind = nullptr;
  for (const DeleteKind& k : deleteKinds()) {
    if (call.args().isFlagSet(k.shortName)) kind = &k;
  }
  // Hook kinds hand each name to the hook stored under the kind's long name; a missing hook or a
  // false answer fails that name, and earlier names stay deleted.
  if (kind != nullptr && kind->categories.empty()) {
    const auto hook = deleteHooks().find(kind->longName);
    for (const std::string& name : call.objects()) {
      if (hook == deleteHooks().end() || !hook->second(name)) return call.error("Object '" + name + "' not found.");
    }
    return MS::kSuccess;
  }
  // Every name is checked before anything goes.
  std::vector<UiElement*> doomed;
  for (const std::string& name : call.objects()) {
    UiElement* element = ui().find(name);
    // Without a kind flag, any element matches; with one, its category must be in the kind's list.
    const bool fits = element != nullptr &&
                      (kind == nullptr || std::find(kind->categories.begin(), kind->categories.end(),
                                                    element->category) != kind->categories.end());
    if (!fits) return call.error("Object '" + name + "' not found.");
    doomed.push_back(element);
  }
  for (UiElement* element : doomed) {
    // An element inside another one deleted before it is already gone.
    const std::vector<UiElement*> alive = ui().all();
    if (std::find(alive.begin(), alive.end(), element) != alive.end()) ui().remove(element);
  }
  return MS::kSuccess;
}

MSyntax deleteUiSyntax() {
  MSyntax syntax;
  // At least one name is required.
  syntax.setObjectType(MSyntax::kStringObjects, 1);
  for (const DeleteKind& kind : deleteKinds()) syntax.addFlag(kind.shortName, kind.longName);
  return syntax;
}

// `control`: the flags every element shares, on any element.
MStatus controlCommand(HostCall& call) {
  // Exactly one name is allowed by its syntax; this also covers an empty list.
  if (call.objects().empty()) return call.error("needs an object name");
  const std::string& name = call.objects().front();
  // -exists here matches an element of any type.
  if (call.args().isFlagSet("ex")) {
    call.setResult(Value(ui().find(name) != nullptr ? 1 : 0));
    return MS::kSuccess;
  }
  UiElement* element = ui().find(name);
  if (element == nullptr) return call.error("Object '" + name + "' not found.");
  const UiControlType* type = findUiControlType(element->type);
  if (call.isQuery()) {
    const std::vector<FlagUse>& uses = call.args().parsed().uses;
    if (uses.empty()) return call.error("needs a flag to query");
    call.setResult(answer(*element, *findSpec(element->type, uses.front().desc().longName)));
    return MS::kSuccess;
  }
  // An element whose type is not in the type table accepts edits without changing anything.
  return type != nullptr ? applyUses(element, *type, call) : MS::kSuccess;
}

MStatus loomClickCommand(HostCall& call) {
  MString text;
  // With -value the text is passed as the new value; without it the click toggles or resends the
  // current value.
  if (call.args().getFlagArgument("v", 0, text)) {
    const Value value(std::string(text.asChar()));
    return clickUi(call.objects().front(), &value);
  }
  return clickUi(call.objects().front());
}

// ---- Clicks -------------------------------------------------------------------------------------------

// The callbacks of one click, gathered before any runs: a callback may delete the control (a "Close"
// button deleting its window), so nothing reads the element once they start.
class Callbacks {
 public:
  // Takes the callback text stored under key; an unset or empty callback adds nothing.
  void add(const UiElement& element, const std::string& key, const std::string& argument) {
    std::string text = element.get(key).asString();
    if (text.empty()) return;
    // "#1" in a callback stands for the control's new value.
    for (std::size_t at = text.find("#1"); at != std::string::npos; at = text.find("#1", at + argument.size())) {
      text.replace(at, 2, argument);
    }
    texts_.push_back(std::move(text));
  }

  // Limit on how deeply clicks run inside other clicks' callbacks.
  static constexpr int kMaxDepth = 32;

  MStatus run() const {
    // A callback that clicks its own control would recurse until the stack gave out.
    static int depth = 0;
    if (depth >= kMaxDepth) {
      reportError("loomClick: callbacks nested more than " + std::to_string(kMaxDepth) + " deep");
      return MS::kFailure;
    }
    ++depth;
    bool ok = true;
    for (const std::string& text : texts_) {
      // runMel comes before && so every callback still runs after one fails; the result fails if
      // any did.
      ok = runMel(text, false, true, nullptr, CommandLogEntry::Origin::UiCallback) && ok;
    }
    --depth;
    return ok ? MS::kSuccess : MS::kFailure;
  }

 private:
  std::vector<std::string> texts_;
};

std::string valueText(const Value& value) {
  // Floats go through mel::formatFloat so "#1" matches MEL's own float text.
  return value.type() == Value::Type::Float ? mel::formatFloat(value.asFloat()) : value.asString();
}

MStatus clickToggle(UiElement& element, const std::string& key, const Value* value, Callbacks& callbacks) {
  // Without a value the state flips; with one, parseBoolWord decides and a word it rejects changes
  // nothing.
  bool on = !element.flag(key);
  if (value != nullptr && !parseBoolWord(value->asString(), on)) return MS::kInvalidParameter;
  element.values[key] = Value(on ? 1 : 0);
  const std::string argument = on ? "1" : "0";
  // Callbacks are queued in this order: changeCommand, then onCommand or offCommand, then command.
  callbacks.add(element, "changeCommand", argument);
  callbacks.add(element, on ? "onCommand" : "offCommand", argument);
  callbacks.add(element, "command", argument);
  return MS::kSuccess;
}

MStatus clickRadio(UiElement& element, Callbacks& callbacks) {
  // The previously selected member is read before selection changes, so it can get its offCommand.
  UiElement* previous = element.collection ? selectedMember(*element.collection) : nullptr;
  selectInCollection(element);
  // Clicking the already selected button sends no offCommand.
  if (previous != nullptr && previous != &element) callbacks.add(*previous, "offCommand", "0");
  callbacks.add(element, "onCommand", "1");
  callbacks.add(element, "changeCommand", "1");
  callbacks.add(element, "command", "1");
  return MS::kSuccess;
}

MStatus clickField(UiElement& element, const std::string& key, MSyntax::MArgType type, const Value* value,
                   Callbacks& callbacks) {
  if (value != nullptr) {
    // The text is wrapped as an argument and checked against the field's type before it is stored
    // typed.
    const mel::CommandArg arg = mel::CommandArg::makeValue(Value(value->asString()));
    if (!argMatches(arg, type)) return MS::kInvalidParameter;
    element.values[key] = typedValue(arg, type);
  }
  // The callbacks get the stored value, or 0 when unset, even when no new value was given.
  const std::string argument = valueText(element.get(key, Value(0)));
  callbacks.add(element, "changeCommand", argument);
  callbacks.add(element, "enterCommand", argument);
  return MS::kSuccess;
}

}  // namespace

MStatus clickUi(const std::string& nameOrPath, const Value* value) {
  UiElement* element = ui().find(nameOrPath);
  if (element == nullptr) {
    reportError("loomClick: Object '" + nameOrPath + "' not found.");
    return MS::kNotFound;
  }
  // Elements count as enabled unless "enable" was set to 0.
  if (!element->flag("enable", true)) {
    reportError("loomClick: '" + nameOrPath + "' is disabled.");
    return MS::kFailure;
  }
  const std::string& type = element->type;
  Callbacks callbacks;
  MStatus status = MS::kSuccess;
  if (type == "checkBox" || type == "iconTextCheckBox") {
    status = clickToggle(*element, "value", value, callbacks);
  } else if (type == "menuItem" && element->values.count("checkBox") != 0) {  // a check-box item, on or off
    status = clickToggle(*element, "checkBox", value, callbacks);
  } else if (type == "radioButton" || (type == "menuItem" && element->values.count("radioButton") != 0)) {
    status = clickRadio(*element, callbacks);
  } else if (type == "button" || type == "iconTextButton" || type == "symbolButton" || type == "menuItem") {
    callbacks.add(*element, "command", "");
  } else if (type == "intField" || type == "intSliderGrp") {
    status = clickField(*element, "value", MSyntax::kLong, value, callbacks);
  } else if (type == "floatField" || type == "floatSliderGrp") {
    status = clickField(*element, "value", MSyntax::kDouble, value, callbacks);
  } else if (type == "textField") {
    status = clickField(*element, "text", MSyntax::kString, value, callbacks);
  } else if (type == "frameLayout") {
    // A frame layout click toggles collapse and runs collapseCommand or expandCommand to match the
    // new state.
    const bool collapsed = !element->flag("collapse");
    element->values["collapse"] = Value(collapsed ? 1 : 0);
    callbacks.add(*element, collapsed ? "collapseCommand" : "expandCommand", "");
  } else if (type == "tabLayout") {
    // A tab click with a value sets the selected tab index, like an int field.
    status = clickField(*element, "selectTabIndex", MSyntax::kLong, value, callbacks);
  } else {
    reportError("loomClick: a " + type + " cannot be clicked.");
    return MS::kInvalidParameter;
  }
  // Every failing handler returns a status, which is reported as an unusable value.
  if (!status) {
    reportError("loomClick: '" + (value ? value->asString() : std::string()) + "' is not a value for " + nameOrPath);
    return status;
  }
  // Callbacks run only after every state change, so they see the new value.
  return callbacks.run();
}

bool uiExists(const std::string& nameOrPath) { return ui().find(nameOrPath) != nullptr; }

// False when the element or the flag is unknown; otherwise the value a query would answer.
bool uiValue(const std::string& nameOrPath, const std::string& flag, Value& value) {
  const UiElement* element = ui().find(nameOrPath);
  const UiFlag* desc = element ? findSpec(element->type, flag) : nullptr;
  if (desc == nullptr) return false;
  value = answer(*element, *desc);
  return true;
}

MStatus setUiValue(const std::string& nameOrPath, const std::string& flag, const Value& value) {
  UiElement* element = ui().find(nameOrPath);
  const UiFlag* desc = element ? findSpec(element->type, flag) : nullptr;
  if (desc == nullptr) return MS::kNotFound;
  // "select" goes through the collection: on a collection the value names the member, on a button
  // the button itself is selected.
  if (std::string(desc->longName) == "select") {
    UiElement* button = element->category == UiCategory::Collection ? ui().find(value.asString()) : element;
    if (button == nullptr || (element->category == UiCategory::Collection && button->collection != element)) {
      return MS::kInvalidParameter;
    }
    selectInCollection(*button);
    return MS::kSuccess;
  }
  // Single-argument flags are checked and stored typed; other flags store the value as given.
  if (desc->args.size() == 1) {
    const mel::CommandArg arg = mel::CommandArg::makeValue(value);
    if (!argMatches(arg, desc->args[0])) return MS::kInvalidParameter;
    element->values[desc->longName] = typedValue(arg, desc->args[0]);
  } else {
    element->values[desc->longName] = value;
  }
  return MS::kSuccess;
}

// Replaces any hook already set for that kind.
void setUiDeleteHook(const std::string& kindFlag, UiDeleteHook hook) { deleteHooks()[kindFlag] = hook; }

void installUiCommands(CommandRegistry& registry) {
  for (const UiControlType& type : uiControlTypes()) {
    // The lambda keeps a reference to the table entry, so the type table must outlive every
    // registry it is installed into.
    registerHostCommand(registry, type.name, elementSyntax(type),
                        [&type](HostCall& call) { return elementCommand(type, call); });
  }
  // setParent takes at most one object: a parent name or "..".
  MSyntax setParent = objectSyntax(0, 1);
  setParent.addFlag("m", "menu");
  setParent.addFlag("top", "topLevel");
  setParent.addFlag("u", "upLevel");
  registerHostCommand(registry, "setParent", setParent, setParentCommand);

  MSyntax showWindow;
  showWindow.setObjectType(MSyntax::kStringObjects, 0, 1);
  registerHostCommand(registry, "showWindow", showWindow, showWindowCommand);
  registerHostCommand(registry, "deleteUI", deleteUiSyntax(), deleteUiCommand);

  MSyntax control = objectSyntax(1, 1);
  addFlags(control, commonUiFlags());
  registerHostCommand(registry, "control", control, controlCommand);

  // loomClick takes exactly one element name and an optional -value text.
  MSyntax click;
  click.setObjectType(MSyntax::kStringObjects, 1, 1);
  click.addFlag("v", "value", MSyntax::kString);
  registerHostCommand(registry, "loomClick", click, loomClickCommand);
}

}  // namespace loom::cmd
