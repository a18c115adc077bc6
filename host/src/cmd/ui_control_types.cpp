/*
 * Builds the fixed table of UI element commands: for each command name, its category and the flags
 * it accepts, each with its argument types and whether it is repeatable or a callback. The helpers
 * `value`, `multi` and `callback` build single flags. `sliderGroupFlags` and `withFlags` let
 * similar controls share one flag list. `buildTypes` assembles the whole table once, and
 * `uiControlTypes` keeps it in a function-local static that `findUiControlType` searches by name.
 * `commonUiFlags` holds a second, separate static list of the flags no single type lists.
 */
#include "cmd/ui_control_types.h"

namespace loom::cmd {

namespace {

// One-letter aliases for the argument kinds keep each table row short enough to read as a flag
// signature, e.g. `{L, L}` is two integers.
constexpr MSyntax::MArgType B = MSyntax::kBoolean;
constexpr MSyntax::MArgType L = MSyntax::kLong;
constexpr MSyntax::MArgType D = MSyntax::kDouble;
constexpr MSyntax::MArgType S = MSyntax::kString;

// A flag given at most once per call that is not a callback; the two trailing fields keep their
// defaults from `UiFlag`, so `multiUse` and `callback` are both false. An empty `args` list makes
// the flag take no argument.
UiFlag value(const char* s, const char* l, std::vector<MSyntax::MArgType> args) { return {s, l, std::move(args)}; }
// Marks the flag as repeatable in one call, with each use carrying the whole argument tuple. For
// example, rowLayout's `-cw` takes a column index and a width each time it appears.
UiFlag multi(const char* s, const char* l, std::vector<MSyntax::MArgType> args) {
  return {s, l, std::move(args), true, false};
}
// Every callback flag takes exactly one string, the script to run, and is never repeatable.
UiFlag callback(const char* s, const char* l) { return {s, l, {S}, false, true}; }

// Flags shared by the controls that hold a number: check boxes, fields and slider groups.
std::vector<UiFlag> withFlags(std::vector<UiFlag> base, const std::vector<UiFlag>& more) {
  // `base` is taken by value, so a shared list such as `iconFlags` is copied before the additions
  // are appended. `iconTextButton` and `iconTextCheckBox` can then extend the same base without
  // seeing each other's flags.
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// The numeric kind is a parameter, so value, min/max, field min/max, step and sliderStep are
// integers for intSliderGrp (kLong) and doubles for floatSliderGrp (kDouble). Label, field, the
// column widths, column align and adjustable column keep fixed types in both.
std::vector<UiFlag> sliderGroupFlags(MSyntax::MArgType number) {
  return {value("l", "label", {S}),          value("v", "value", {number}),
          value("min", "minValue", {number}), value("max", "maxValue", {number}),
          value("fmn", "fieldMinValue", {number}), value("fmx", "fieldMaxValue", {number}),
          value("f", "field", {B}),          value("s", "step", {number}),
          value("ss", "sliderStep", {number}), value("cw", "columnWidth", {L, L}),
          value("cw2", "columnWidth2", {L, L}), value("cw3", "columnWidth3", {L, L, L}),
          value("cal", "columnAlign", {L, S}), value("adj", "adjustableColumn", {L}),
          callback("cc", "changeCommand"),   callback("dc", "dragCommand")};
}

// Each entry is `{name, category, own flags}`, in the order `findUiControlType` searches them. A
// flag with an empty argument list, such as `retain`, `numberOfItems` or `deleteAllItems`, takes
// no argument.
std::vector<UiControlType> buildTypes() {
  const std::vector<UiFlag> checkFlags = {value("l", "label", {S}), value("v", "value", {B}),
                                          value("al", "align", {S}), value("ed", "editable", {B}),
                                          callback("cc", "changeCommand"), callback("onc", "onCommand"),
                                          callback("ofc", "offCommand")};
  // The base for the two icon controls, which append their own value and callback flags after
  // these seven through `withFlags`.
  const std::vector<UiFlag> iconFlags = {value("l", "label", {S}),   value("i", "image", {S}),
                                         value("i1", "image1", {S}), value("st", "style", {S}),
                                         value("mw", "marginWidth", {L}), value("mh", "marginHeight", {L}),
                                         value("fn", "font", {S})};
  // The vector is built element by element from brace lists, so each `UiFlag` vector in the rows
  // is copied into the table. `checkFlags` is therefore reused without being moved from.
  return {
      {"window", UiCategory::Window,
       {value("t", "title", {S}), value("wh", "widthHeight", {L, L}), value("tlc", "topLeftCorner", {L, L}),
        value("rtf", "resizeToFitChildren", {B}), value("s", "sizeable", {B}), value("mb", "menuBar", {B}),
        value("mnb", "minimizeButton", {B}), value("mxb", "maximizeButton", {B}), value("ret", "retain", {}),
        value("in", "iconName", {S}), value("tb", "titleBar", {B})}},
      {"columnLayout", UiCategory::Layout,
       {value("adj", "adjustableColumn", {B}), value("rs", "rowSpacing", {L}), value("cw", "columnWidth", {L}),
        value("cat", "columnAttach", {S, L}), value("cal", "columnAlign", {S})}},
      {"menuBarLayout", UiCategory::Layout, {value("nm", "numberOfMenus", {}), value("ma", "menuArray", {})}},
      {"rowLayout", UiCategory::Layout,
       {value("nc", "numberOfColumns", {L}), multi("cw", "columnWidth", {L, L}),
        value("cw2", "columnWidth2", {L, L}), value("cw3", "columnWidth3", {L, L, L}),
        value("cw4", "columnWidth4", {L, L, L, L}), value("cw5", "columnWidth5", {L, L, L, L, L}),
        value("adj", "adjustableColumn", {L}), multi("cal", "columnAlign", {L, S}),
        multi("cat", "columnAttach", {L, S, L})}},
      {"rowColumnLayout", UiCategory::Layout,
       {value("nc", "numberOfColumns", {L}), value("nr", "numberOfRows", {L}), multi("cw", "columnWidth", {L, L}),
        multi("rs", "rowSpacing", {L, L}), multi("cs", "columnSpacing", {L, L}),
        multi("cal", "columnAlign", {L, S})}},
      {"frameLayout", UiCategory::Layout,
       {value("l", "label", {S}), value("cll", "collapsable", {B}), value("cl", "collapse", {B}),
        value("mw", "marginWidth", {L}), value("mh", "marginHeight", {L}), value("bv", "borderVisible", {B}),
        value("bs", "borderStyle", {S}), value("lv", "labelVisible", {B}), callback("cc", "collapseCommand"),
        callback("ec", "expandCommand")}},
      {"formLayout", UiCategory::Layout,
       {value("nd", "numberOfDivisions", {L}), multi("af", "attachForm", {S, S, L}),
        multi("ac", "attachControl", {S, S, L, S}), multi("ap", "attachPosition", {S, S, L, L}),
        multi("an", "attachNone", {S, S})}},
      {"tabLayout", UiCategory::Layout,
       {multi("tl", "tabLabel", {S, S}), value("sti", "selectTabIndex", {L}), value("st", "selectTab", {S}),
        value("imw", "innerMarginWidth", {L}), value("imh", "innerMarginHeight", {L}),
        callback("cc", "changeCommand")}},
      {"scrollLayout", UiCategory::Layout,
       {value("cr", "childResizable", {B}), value("hst", "horizontalScrollBarThickness", {L}),
        value("vst", "verticalScrollBarThickness", {L})}},
      {"paneLayout", UiCategory::Layout,
       {value("cn", "configuration", {S}), multi("sp", "setPane", {S, L}), value("p1", "pane1", {S}),
        value("p2", "pane2", {S}), value("p3", "pane3", {S}), value("p4", "pane4", {S})}},
      {"separator", UiCategory::Control, {value("st", "style", {S}), value("hr", "horizontal", {B})}},
      {"text", UiCategory::Control,
       {value("l", "label", {S}), value("al", "align", {S}), value("fn", "font", {S}), value("ww", "wordWrap", {B})}},
      {"checkBox", UiCategory::Control, checkFlags},
      {"intField", UiCategory::Control,
       {value("v", "value", {L}), value("min", "minValue", {L}), value("max", "maxValue", {L}),
        value("s", "step", {L}), value("ed", "editable", {B}), callback("cc", "changeCommand"),
        callback("dc", "dragCommand"), callback("ec", "enterCommand")}},
      {"floatField", UiCategory::Control,
       {value("v", "value", {D}), value("min", "minValue", {D}), value("max", "maxValue", {D}),
        value("s", "step", {D}), value("pre", "precision", {L}), value("ed", "editable", {B}),
        callback("cc", "changeCommand"), callback("dc", "dragCommand"), callback("ec", "enterCommand")}},
      {"intSliderGrp", UiCategory::Control, sliderGroupFlags(L)},
      {"floatSliderGrp", UiCategory::Control, withFlags(sliderGroupFlags(D), {value("pre", "precision", {L})})},
      {"textField", UiCategory::Control,
       {value("tx", "text", {S}), value("ed", "editable", {B}), value("pht", "placeholderText", {S}),
        value("it", "insertText", {S}), callback("cc", "changeCommand"), callback("ec", "enterCommand"),
        value("aie", "alwaysInvokeEnterCommandOnReturn", {B})}},
      {"radioCollection", UiCategory::Collection,
       {value("sl", "select", {S}), value("gl", "global", {B}), value("nci", "numberOfCollectionItems", {}),
        value("cia", "collectionItemArray", {})}},
      {"radioButton", UiCategory::Control,
       {value("l", "label", {S}), value("sl", "select", {}), value("cl", "collection", {S}),
        value("al", "align", {S}), value("ed", "editable", {B}), value("da", "data", {L}),
        callback("cc", "changeCommand"), callback("onc", "onCommand"), callback("ofc", "offCommand")}},
      {"button", UiCategory::Control,
       {value("l", "label", {S}), value("al", "align", {S}), value("rs", "recomputeSize", {B}),
        callback("c", "command")}},
      {"iconTextButton", UiCategory::Control,
       withFlags(iconFlags, {callback("c", "command"), callback("dcc", "doubleClickCommand")})},
      {"iconTextCheckBox", UiCategory::Control,
       withFlags(iconFlags, {value("v", "value", {B}), callback("cc", "changeCommand"), callback("onc", "onCommand"),
                             callback("ofc", "offCommand")})},
      {"symbolButton", UiCategory::Control, {value("i", "image", {S}), callback("c", "command")}},
      {"menu", UiCategory::Menu,
       {value("l", "label", {S}), value("to", "tearOff", {B}), value("aob", "allowOptionBoxes", {B}),
        value("hm", "helpMenu", {B}), value("fi", "familyImage", {S}), value("ni", "numberOfItems", {}),
        value("ia", "itemArray", {}), value("dai", "deleteAllItems", {}), callback("pmc", "postMenuCommand")}},
      {"menuItem", UiCategory::MenuItem,
       {value("l", "label", {S}), value("cb", "checkBox", {B}), value("rb", "radioButton", {B}),
        value("d", "divider", {B}), value("ddl", "dividerLabel", {S}), value("sm", "subMenu", {B}),
        value("to", "tearOff", {B}), value("i", "image", {S}), value("ob", "optionBox", {B}),
        value("rp", "radialPosition", {S}), value("stp", "sourceType", {S}), value("ke", "keyEquivalent", {S}),
        value("ecr", "enableCommandRepeat", {B}), callback("c", "command"), callback("dc", "dragCallback")}},
  };
}

}  // namespace

// Built on the first call; C++11 makes initialization of a function-local static happen once, even
// with concurrent callers. Later calls return the same vector, so references and pointers into it
// stay valid for the rest of the program.
const std::vector<UiControlType>& uiControlTypes() {
  static const std::vector<UiControlType> types = buildTypes();
  return types;
}

const UiControlType* findUiControlType(const std::string& name) {
  // A linear scan with exact, case-sensitive string comparison, so "CheckBox" does not find
  // "checkBox". The first entry with a matching name wins.
  for (const UiControlType& type : uiControlTypes()) {
    if (name == type.name) return &type;
  }
  // Unknown names give null rather than failing, so the caller decides what to report.
  return nullptr;
}

// Built once like the type table. The flags with no arguments, such as `exists`, `fullPathName`,
// `isObscured`, `numberOfChildren` and `childArray`, carry nothing. `backgroundColor` takes three
// doubles, one per colour channel.
const std::vector<UiFlag>& commonUiFlags() {
  static const std::vector<UiFlag> flags = {
      value("ex", "exists", {}),       value("p", "parent", {S}),          value("ann", "annotation", {S}),
      value("en", "enable", {B}),      value("vis", "visible", {B}),       value("w", "width", {L}),
      value("h", "height", {L}),       value("bgc", "backgroundColor", {D, D, D}),
      value("m", "manage", {B}),       value("dt", "docTag", {S}),         value("ebg", "enableBackground", {B}),
      value("ut", "useTemplate", {S}), value("fpn", "fullPathName", {}),   value("io", "isObscured", {}),
      value("nch", "numberOfChildren", {}), value("ca", "childArray", {}),
  };
  return flags;
}

}  // namespace loom::cmd
