#pragma once
// The host's selection state behind MGlobal: the active selection (in the order things were selected), the
// hilite list, the select mode and the selection masks. Other layers (the select commands) use MGlobal
// and these accessors.

class MSelectionMask;

namespace loom::api {

struct SelectionItems;

// Empties the selection and hilite lists and puts the mode and masks back to their start: object mode,
// every object selectable, vertices as the component type.
void resetSelectionState();

// The active selection itself, read in place (what MGlobal::getActiveSelectionList copies): for a command
// that reads it once, before it changes anything that could change the selection.
const SelectionItems& activeSelectionItems();

// The component types an object shows in object-component mode (when its hilite is on in object mode).
MSelectionMask objectComponentSelectionMask();
// Fires "SelectTypeChanged" when the mask changes.
void setObjectComponentSelectionMask(const MSelectionMask& mask);

}  // namespace loom::api
