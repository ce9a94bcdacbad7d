#include "FRAMEWORK/input_devices.h"

// Not yet built: the devices come with the input issue.
bool InputDevices::IsDown(int, int) { return false; }
