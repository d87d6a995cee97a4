// The start of a program's run that every launcher shares: the settings, the files they name,
// the machine, the run and its end. A launcher adds only the choice of its front end.
#pragma once

#include <memory>
#include <string>

#include "machine/console.h"
#include "machine/frontend.h"
#include "machine/program.h"
#include "machine/settings.h"

namespace pc {

// A launcher's part of the start: the front end it chose for the run.
class FrontendChoice {
 public:
  virtual ~FrontendChoice() = default;
  // The settings are read and checked, the machine is not built yet: what the front end needs
  // first (its script read, the recording opened). 0 goes on; any other status ends the run
  // with it, and with the line "NAME: error" when `error` is set.
  virtual int Prepare(const Program& program, const Settings& settings, std::string& error) = 0;
  // The front end on the machine's console.
  virtual std::unique_ptr<Frontend> Make(Console& c) = 0;
  // Hears the input at the console (the recording); null for nothing.
  virtual InputListener* Listener() { return nullptr; }
};

// Reads the machine settings and refuses a bad value, a print folder that is none and a log
// that cannot be written (each with the line "NAME: message" on standard error and status 64),
// lets `choice` prepare its front end, builds the machine, runs `body` and the exit chain and
// returns the exit status. A machine switched off (MachineOff) ends with its status and line.
int StartProgram(int argc, char** argv, const Program& program, void (*body)(),
                 FrontendChoice& choice);

}  // namespace pc
