#pragma once
// Keys and modifiers of X11 events as the editor's routers take them: the
// kit's key table (space 0, arrows 1-4, digits 5-14, letters 15-40, anything
// else 41) and its modifier record, with the Super key as Command. It builds
// the kit's IMouseMod, so it lives in the kit beside the view, not among the
// operating-system services (which know nothing of the kit).

#include "platform/iplug/IGraphicsStructs.h"

// Keysyms are X's (XID-sized) numbers; this header stays free of Xlib's macros.
using KitKeysym = unsigned long;

// Results of KitKeyFromKeysym besides the table's keys.
constexpr int kKitKeyModifier = -1;  // a modifier key; routed as key -1 with the new state
constexpr int kKitKeyToHost = -2;    // control characters 0 to 12 (Tab, keypad Enter) go back to the host
constexpr int kKitKeyDropped = -3;  // no character at all (dead keys, NoSymbol): neither routed nor passed on

int KitKeyFromKeysym(KitKeysym keysym);
// The state bit that a modifier key sets, 0 for other keys.
unsigned ModifierMaskOfKeysym(KitKeysym keysym);
// The state after a modifier key's press or release; X reports the state before it.
unsigned StateAfterModifierKey(unsigned state, KitKeysym keysym, bool pressed);

// The record of left-button, motion, wheel and key events: R stands for Command.
IMouseMod KeyMouseMod(unsigned state);
IMouseMod RightButtonMouseMod(unsigned state);

// The host's key events (VST3 onKeyDown): unicode character, virtual key code
// and modifier bits, turned into the keysym and the state an X event would carry.
KitKeysym KeysymFromHostKey(unsigned key, int keyCode);
unsigned StateFromHostModifiers(int modifiers);
