// The node runner has no window: a run without PC_SCRIPT is refused as on a machine without a
// display.
#include "frontend/record.h"
#include "frontend/window.h"

namespace pc {

std::unique_ptr<Frontend> MakeWindowFrontend(Machine&, std::string& error,
                                             std::unique_ptr<Recorder>) {
  error =
      "there is no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set); to run "
      "without one, set PC_SCRIPT=FILE (a script of input)";
  return nullptr;
}

}  // namespace pc
