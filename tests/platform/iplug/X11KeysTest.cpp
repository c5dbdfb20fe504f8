// The editor's key table and modifier records from X keysyms and from the
// host's key events.

#include <gtest/gtest.h>

#include "platform/iplug/X11Keys.h"

// Keysyms and masks only: no Xlib macros in this file.
#include <X11/X.h>
#include <X11/keysym.h>

TEST(X11KeysTest, KeysymsGiveTheKitsKeys) {
  struct Case {
    unsigned long keysym;
    int key;
  };
  // Digits start at 5 and letters at 15, so 7 is 5 + 7 = 12 and z is 15 + 25 = 40, in either case
  // and also from the keypad. Other keys share 41. The named constants mark keys that have no
  // entry: passed to the host, modifiers, or dropped.
  const Case cases[] = {
      {XK_space, 0},
      {XK_Up, 1},
      {XK_Down, 2},
      {XK_Left, 3},
      {XK_Right, 4},
      {XK_0, 5},
      {XK_7, 12},
      {XK_9, 14},
      {XK_KP_7, 12},
      {XK_A, 15},
      {XK_a, 15},
      {XK_z, 40},
      {XK_Z, 40},
      {XK_minus, 41},
      {XK_Return, 41},
      {XK_Escape, 41},
      {XK_BackSpace, 41},
      {XK_F1, 41},
      {XK_Home, 41},
      {XK_adiaeresis, 41},
      {XK_Tab, kKitKeyToHost},
      {XK_KP_Enter, kKitKeyToHost},
      {XK_Shift_L, kKitKeyModifier},
      {XK_Super_R, kKitKeyModifier},
      {XK_Alt_L, kKitKeyModifier},
      {NoSymbol, kKitKeyDropped},
      {XK_dead_acute, kKitKeyDropped},
  };
  for (const Case& c : cases) EXPECT_EQ(KitKeyFromKeysym(c.keysym), c.key) << std::hex << c.keysym;
}

TEST(X11KeysTest, ModifierKeysGiveTheStateAfterTheirChange) {
  // X reports the modifier state from just before the event, so the key's own change has to be
  // added or removed. Pressing Shift from 0 gives ShiftMask; releasing it leaves Control alone.
  EXPECT_EQ(StateAfterModifierKey(0, XK_Shift_L, true), static_cast<unsigned>(ShiftMask));
  EXPECT_EQ(StateAfterModifierKey(ShiftMask | ControlMask, XK_Shift_R, false),
            static_cast<unsigned>(ControlMask));
  EXPECT_EQ(ModifierMaskOfKeysym(XK_Super_L), static_cast<unsigned>(Mod4Mask));
  // A key that is no modifier has an empty mask.
  EXPECT_EQ(ModifierMaskOfKeysym(XK_a), 0u);
}

TEST(X11KeysTest, SuperIsCommandAndStandsForTheRightButtonOnLeftButtonEvents) {
  // Super alone sets L, R and Cmd together; without it, as in the next record, R stays false.
  const IMouseMod command = KeyMouseMod(Mod4Mask);
  EXPECT_TRUE(command.L);
  EXPECT_TRUE(command.R);
  EXPECT_TRUE(command.Cmd);
  const IMouseMod keys = KeyMouseMod(ShiftMask | ControlMask | Mod1Mask);
  EXPECT_TRUE(keys.S);
  EXPECT_TRUE(keys.C);
  EXPECT_TRUE(keys.A);
  EXPECT_FALSE(keys.R);
  // For a real right button, L is false and Super does not add Cmd, while Shift still comes
  // through.
  const IMouseMod right = RightButtonMouseMod(Mod4Mask | ShiftMask);
  EXPECT_FALSE(right.L);
  EXPECT_TRUE(right.R);
  EXPECT_TRUE(right.S);
  EXPECT_FALSE(right.Cmd);
}

TEST(X11KeysTest, HostKeysMapOntoTheSameTable) {
  struct Case {
    unsigned key;
    int keyCode;
    int kitKey;
  };
  // Virtual key codes of the VST3 SDK: 2 Tab, 7 space, 12 up, 19 keypad Enter, 24.. keypad digits.
  const Case cases[] = {{'a', 0, 15},
                        {'Q', 0, 31},
                        {'3', 0, 8},
                        {0, 7, 0},
                        {0, 12, 1},
                        {0, 27, 8},
                        {'-', 0, 41},
                        {0, 2, kKitKeyToHost},
                        {0, 19, kKitKeyToHost},
                        {'\t', 0, kKitKeyToHost},
                        {0, 0, kKitKeyDropped}};
  // Each host key goes through a keysym first, so the results must agree with the X table. 'Q' is
  // 15 + 16 = 31; key code 27 is keypad digit 27 - 24 = 3, giving 5 + 3 = 8, the same as the
  // character '3'. With neither a character nor a code, the key is dropped.
  for (const Case& c : cases) {
    EXPECT_EQ(KitKeyFromKeysym(KeysymFromHostKey(c.key, c.keyCode)), c.kitKey) << c.key << " " << c.keyCode;
  }
  // In the host's mask 1 is Shift and 4 is Command, which becomes Mod4, the mask used for Super
  // above.
  EXPECT_EQ(StateFromHostModifiers(1 | 4), static_cast<unsigned>(ShiftMask | Mod4Mask));
}
