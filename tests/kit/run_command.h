// Runs the build's own programs as a user does, from a test program.
#pragma once

#include <string>

namespace kit {

// The path of a program of the build, given relative to the running test program's folder
// ("../zubtok"); empty when the running program's path cannot be read.
std::string BuiltProgram(const std::string& relative);

// Runs the shell command with its error output joined to its output. Answers the exit status (-1 when
// the command did not exit by itself) and what it printed.
int RunCommand(const std::string& command, std::string* output);

}  // namespace kit
