// Starting a program on the machine: the one call a program's main() makes.
#pragma once

namespace pc {

// Which numbering of the graphics service's functions the program's binding speaks.
enum class Edition { Main, Utility };

struct Program {
  const char* name = "";  // window title and messages
  Edition edition = Edition::Main;
};

// Reads the machine settings (a bad value: one line on standard error, status 64), builds the
// machine with the headless front end when PC_SCRIPT is set and the window otherwise, runs
// `body` and returns the exit status for main().
int RunProgram(int argc, char** argv, const Program& program, void (*body)());

}  // namespace pc
