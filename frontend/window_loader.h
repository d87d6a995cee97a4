// The window front end as the programs reach it: a module of its own, loaded when a run needs a
// window, so that a headless run never loads the window's libraries.
#pragma once

#include <memory>
#include <string>

#include "frontend/window.h"

namespace pc {

// Loads the module once; false with `error` when it cannot be loaded.
bool LoadWindowModule(std::string& error);
// The window front end from its module; null with `error` when the module cannot be loaded.
std::unique_ptr<Frontend> LoadWindowFrontend(Console& c, Recorder* record, std::string& error);

}  // namespace pc
