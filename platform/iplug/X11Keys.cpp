/*
 * Turns X keysyms and modifier states into the key numbers and IMouseMod records that the editor's
 * routers take. X events bring keysym and state directly; host events pass through
 * KeysymFromHostKey and StateFromHostModifiers first, so that both can end in the same
 * KitKeyFromKeysym and KeyMouseMod. Nothing is kept between calls: the caller holds the state and
 * updates it with StateAfterModifierKey when a modifier key moves.
 */
#include "platform/iplug/X11Keys.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr unsigned kCommandMask = Mod4Mask;  // Super
constexpr unsigned kOptionMask = Mod1Mask;   // Alt

// The character a key gives, as the desktop's text would read it; -1 for keys
// that give a character outside ASCII controls and printables (function keys,
// navigation keys, Return's 13 and Escape's 27 included via their codes).
long CharacterOfKeysym(KitKeysym keysym) {
  // Keypad digits share the top row's characters: XK_KP_7 gives '7' (55) and so key 12, as the
  // plain 7 does.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + static_cast<long>(keysym - XK_KP_0);
  switch (keysym) {
    case XK_Tab:
      return 9;
    case XK_KP_Enter:
      return 3;
    // Shift+Tab usually arrives as this keysym. 25 lies above 12, so it becomes key 41, while
    // Tab's 9 goes to the host.
    case XK_ISO_Left_Tab:
      return 25;
    case XK_Return:
      return 13;
    case XK_Escape:
      return 27;
    case XK_BackSpace:
      return 127;
    case XK_Linefeed:
      return 10;
    default:
      break;
  }
  // Latin-1 keysyms equal their character codes.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<long>(keysym);
  // Other Unicode characters carry the code point in the low 24 bits: 0x010020AC gives 0x20AC.
  if ((keysym & 0xFF000000) == 0x01000000) return static_cast<long>(keysym & 0x00FFFFFF);
  return -1;
}

// The host's virtual key codes (the VST3 SDK's VirtualKeyCodes), as far as the
// key table tells them apart.
enum HostKeyCode {
  kHostKeyBack = 1,
  kHostKeyTab = 2,
  kHostKeyReturn = 4,
  kHostKeyEscape = 6,
  kHostKeySpace = 7,
  kHostKeyLeft = 11,
  kHostKeyUp = 12,
  kHostKeyRight = 13,
  kHostKeyDown = 14,
  kHostKeyEnter = 19,
  kHostKeyNumpad0 = 24,
  kHostKeyNumpad9 = 33,
  kHostKeyShift = 64,
  kHostKeyControl = 65,
  kHostKeyAlt = 66,
};

// The host's modifier bits (the VST3 SDK's KeyModifier).
enum HostModifier {
  kHostShift = 1 << 0,
  kHostAlternate = 1 << 1,
  kHostCommand = 1 << 2,
  kHostControl = 1 << 3
};

}  // namespace

int KitKeyFromKeysym(KitKeysym keysym) {
  // Tested first, since a modifier has no character and would otherwise end as key 41.
  if (ModifierMaskOfKeysym(keysym)) return kKitKeyModifier;
  switch (keysym) {
    // Space needs its own case: its character 32 fits no range below and would give 41.
    case XK_space:
      return 0;
    case XK_Up:
    case XK_KP_Up:
      return 1;
    case XK_Down:
    case XK_KP_Down:
      return 2;
    case XK_Left:
    case XK_KP_Left:
      return 3;
    case XK_Right:
    case XK_KP_Right:
      return 4;
    default:
      break;
  }
  // CharacterOfKeysym gives -1 for these too, so without this test they would be routed as key 41.
  if (keysym == NoSymbol || (keysym >= XK_dead_grave && keysym <= XK_dead_greek)) return kKitKeyDropped;
  const long ch = CharacterOfKeysym(keysym);
  // '0' is 48 and gives 5; '9' is 57 and gives 14.
  if (ch >= '0' && ch <= '9') return static_cast<int>(ch - 43);
  // Both letter cases land on the same key: 'A' is 65 - 50 = 15 and 'a' is 97 - 82 = 15.
  if (ch >= 'A' && ch <= 'Z') return static_cast<int>(ch - 50);
  if (ch >= 'a' && ch <= 'z') return static_cast<int>(ch - 82);
  if (ch >= 0 && ch <= 12) return kKitKeyToHost;
  return 41;
}

unsigned ModifierMaskOfKeysym(KitKeysym keysym) {
  switch (keysym) {
    case XK_Shift_L:
    case XK_Shift_R:
      return ShiftMask;
    case XK_Control_L:
    case XK_Control_R:
      return ControlMask;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return kOptionMask;
    case XK_Super_L:
    case XK_Super_R:
      return kCommandMask;
    case XK_Caps_Lock:
      return LockMask;
    default:
      return 0;
  }
}

unsigned StateAfterModifierKey(unsigned state, KitKeysym keysym, bool pressed) {
  const unsigned mask = ModifierMaskOfKeysym(keysym);
  return pressed ? (state | mask) : (state & ~mask);
}

IMouseMod KeyMouseMod(unsigned state) {
  const bool command = (state & kCommandMask) != 0;
  // Super goes in twice, as the second flag and as the last.
  return IMouseMod(true, command, (state & ShiftMask) != 0, (state & ControlMask) != 0,
                   (state & kOptionMask) != 0, command);
}

IMouseMod RightButtonMouseMod(unsigned state) {
  // The second flag is the button itself here, so Super is not reported at all.
  return IMouseMod(false, true, (state & ShiftMask) != 0, (state & ControlMask) != 0,
                   (state & kOptionMask) != 0, false);
}

KitKeysym KeysymFromHostKey(unsigned key, int keyCode) {
  // The virtual key code wins over the character; key is read only when no code below matches.
  switch (keyCode) {
    case kHostKeyBack:
      return XK_BackSpace;
    case kHostKeyTab:
      return XK_Tab;
    case kHostKeyReturn:
      return XK_Return;
    case kHostKeyEscape:
      return XK_Escape;
    case kHostKeySpace:
      return XK_space;
    case kHostKeyLeft:
      return XK_Left;
    case kHostKeyUp:
      return XK_Up;
    case kHostKeyRight:
      return XK_Right;
    case kHostKeyDown:
      return XK_Down;
    case kHostKeyEnter:
      return XK_KP_Enter;
    case kHostKeyShift:
      return XK_Shift_L;
    case kHostKeyControl:
      return XK_Control_L;
    case kHostKeyAlt:
      return XK_Alt_L;
    default:
      break;
  }
  // Code 31 gives 31 - 24 = 7 and so XK_KP_7.
  if (keyCode >= kHostKeyNumpad0 && keyCode <= kHostKeyNumpad9) return XK_KP_0 + (keyCode - kHostKeyNumpad0);
  // Control characters take X's function keysyms (BackSpace 0xFF08, Tab 0xFF09, Return 0xFF0D, Escape
  // 0xFF1B).
  if (key > 0 && key < 0x20) return 0xFF00 | key;
  if (key >= 0x20 && key <= 0x7E) return key;
  // Code points past Latin-1 are wrapped the way CharacterOfKeysym unwraps them.
  if (key >= 0xA0) return key <= 0xFF ? key : (0x01000000 | key);
  // Any other virtual key (function keys, navigation) is a key without a character.
  return keyCode > 0 ? XK_F1 : NoSymbol;
}

unsigned StateFromHostModifiers(int modifiers) {
  unsigned state = 0;
  if (modifiers & kHostShift) state |= ShiftMask;
  if (modifiers & kHostAlternate) state |= kOptionMask;
  if (modifiers & kHostCommand) state |= kCommandMask;
  if (modifiers & kHostControl) state |= ControlMask;
  return state;
}
