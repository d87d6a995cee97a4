// Starting a program on the machine: the one call a program's main() makes.
#pragma once

#include "machine/machine.h"

namespace pc {

// Reads the machine settings (a bad value: one line on standard error, status 64), builds the
// machine with the headless front end when PC_SCRIPT is set and the window otherwise, runs
// `body` and returns the exit status for main().
int RunProgram(int argc, char** argv, const ProgramInfo& info, void (*body)());

}  // namespace pc
