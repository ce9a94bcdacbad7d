// Modal message boxes: printed to stderr always, shown through SDL when a display is there.
#pragma once

#include <functional>
#include <string>

namespace host {

void ShowMessageBox(const std::string& caption, const std::string& text);

// Tests replace the box with a recorder; a null function restores the real one.
void SetMessageBoxHandler(std::function<void(const std::string& caption, const std::string& text)> handler);

}  // namespace host
