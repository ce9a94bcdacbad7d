// Process-level services of the platform: ending the process with an exit code and the debugger output.
#pragma once

#include <functional>
#include <string>

namespace host {

// Ends the process with the code (the program's fatal paths use -1). A test installs a handler that
// unwinds instead (it must not return; when it does, the process ends anyway).
[[noreturn]] void ExitProcess(int code);
void SetExitHandler(std::function<void(int code)> handler);

// Text for a debugger: printed to stderr; tests may record it.
void OutputDebugText(const std::string& text);
void SetDebugTextHandler(std::function<void(const std::string& text)> handler);

}  // namespace host
