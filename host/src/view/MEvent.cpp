/*
 * Holds an event's position, button and modifier bits as plain fields, with getters and setters
 * that always succeed; the window position is the same as the event position.
 */
#include <maya/MEvent.h>

namespace {
template <typename T>
T report(MStatus* status, T value) {
  if (status) *status = MS::kSuccess;
  return value;
}
}  // namespace

MStatus MEvent::getPosition(short& x_pos, short& y_pos) const {
  x_pos = x_;
  y_pos = y_;
  return MS::kSuccess;
}

MStatus MEvent::setPosition(short x_pos, short y_pos) {
  x_ = x_pos;
  y_ = y_pos;
  return MS::kSuccess;
}

MStatus MEvent::getWindowPosition(short& x_pos, short& y_pos) const { return getPosition(x_pos, y_pos); }

MEvent::MouseButtonType MEvent::mouseButton(MStatus* status) const { return report(status, button_); }
// Key releases are never reported.
bool MEvent::isModifierKeyRelease(MStatus* status) const { return report(status, false); }
int MEvent::modifiers(MStatus* status) const { return report(status, modifiers_); }

MStatus MEvent::setModifiers(int modifierType) {
  modifiers_ = modifierType;
  return MS::kSuccess;
}

bool MEvent::isModifierNone(MStatus* status) const { return report(status, modifiers_ == 0); }
// Shift and control each test a single bit, so both hold when both keys are down; isModifierNone
// needs every bit clear.
bool MEvent::isModifierShift(MStatus* status) const { return report(status, (modifiers_ & shiftKey) != 0); }
bool MEvent::isModifierControl(MStatus* status) const { return report(status, (modifiers_ & controlKey) != 0); }
// The mouse-button "modifier" checks compare the stored button, not the modifier bits, so they
// agree with mouseButton().
bool MEvent::isModifierLeftMouseButton(MStatus* status) const { return report(status, button_ == kLeftMouse); }
bool MEvent::isModifierMiddleMouseButton(MStatus* status) const { return report(status, button_ == kMiddleMouse); }
