#pragma once
// MEvent: a mouse event handed to a tool context: where (view coordinates, y upwards from the bottom of the
// port), which button, and which modifier keys were down.

#include <maya/MStatus.h>

class MEvent {
 public:
  enum ModifierType { shiftKey = 1 << 0, controlKey = 1 << 2 };
  enum MouseButtonType { kLeftMouse = 1 << 6, kMiddleMouse = kLeftMouse << 1, kRightMouse = kLeftMouse << 2 };

  MEvent() = default;
  MEvent(short x, short y, MouseButtonType button, int modifiers)
      : x_(x), y_(y), button_(button), modifiers_(modifiers) {}

  MStatus getPosition(short& x_pos, short& y_pos) const;
  MStatus setPosition(short x_pos, short y_pos);
  // The same position: the headless host's views have no window border.
  MStatus getWindowPosition(short& x_pos, short& y_pos) const;
  MouseButtonType mouseButton(MStatus* ReturnStatus = NULL) const;
  bool isModifierKeyRelease(MStatus* ReturnStatus = NULL) const;
  int modifiers(MStatus* ReturnStatus = NULL) const;
  MStatus setModifiers(int modifierType);
  bool isModifierNone(MStatus* ReturnStatus = NULL) const;
  bool isModifierShift(MStatus* ReturnStatus = NULL) const;
  bool isModifierControl(MStatus* ReturnStatus = NULL) const;
  bool isModifierLeftMouseButton(MStatus* ReturnStatus = NULL) const;
  bool isModifierMiddleMouseButton(MStatus* ReturnStatus = NULL) const;

 private:
  short x_ = 0;
  short y_ = 0;
  MouseButtonType button_ = kLeftMouse;
  int modifiers_ = 0;
};
