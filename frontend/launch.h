// Starting a program: the one call a program's main() makes. Each edition links its own
// launcher (the native one here, the page's in web/), which chooses the front end.
#pragma once

#include "machine/program.h"

namespace pc {

// Starts the machine with the headless front end when PC_SCRIPT is set and the window
// otherwise, runs `body` and returns the exit status for main(). A bad setting ends the run
// with one line on standard error and status 64, no window with status 69.
int RunProgram(int argc, char** argv, const Program& program, void (*body)());

}  // namespace pc
