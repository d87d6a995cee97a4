// The window front end: the shown page in a real window, with mouse, keyboard and sound.
#pragma once

#include <memory>
#include <string>

#include "machine/frontend.h"

namespace pc {

// The window front end, or nothing with `error` set when there is no display to open it on.
std::unique_ptr<Frontend> MakeWindowFrontend(Machine& m, std::string& error);

}  // namespace pc
