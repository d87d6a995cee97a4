// One program's run on a machine with the front end its launcher chose: what every launcher
// shares (the native one in launch.cpp, and any other edition's). Nothing of the machine's
// insides shows here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/frontend.h"
#include "machine/launch.h"
#include "machine/settings.h"

namespace pc {

// Makes the front end for the machine's console.
using FrontendMaker = std::function<std::unique_ptr<Frontend>(Console&)>;

// Builds the machine from `settings`, makes its front end, runs `body` and the exit chain and
// returns the exit status. `listener`, when given, hears the input at the console. A machine
// switched off (MachineOff) ends with its status and the line "NAME: message" on standard error.
int RunSession(const Settings& settings, const Program& program, std::vector<std::string> args,
               void (*body)(), const FrontendMaker& makeFrontend,
               InputListener* listener = nullptr);

}  // namespace pc
