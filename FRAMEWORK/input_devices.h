// Keyboard, mouse and controllers as the game's 22 logical inputs and 4 axes.
#pragma once

class InputDevices {
 public:
  static bool IsDown(int pad, int n);
};
