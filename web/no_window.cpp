// The node runner has no window: a run without PC_SCRIPT ends as on a machine without a
// display, once the program enters graphics and looks for input or waits.
#include <cstdlib>

#include "frontend/window_loader.h"
#include "machine/console.h"
#include "machine/exit_status.h"

namespace pc {

namespace {

class NoWindow : public Frontend {
 public:
  void Look(Console& c) override { Check(c); }
  void Delay(Console& c, uint32_t ms) override {
    Check(c);
    c.AdvanceClockUs(uint64_t(ms) * 1000);
  }
  void Sound(Console&, uint16_t) override {}
  void NoSound(Console&) override {}
  void GraphicsMode(Console&, bool) override {}

 private:
  static void Check(const Console& c) {
    if (!c.Graphics()) return;
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY");
    throw MachineOff{kExitNoDisplay, std::string("there is no display for the window (") +
                                         (display ? "the node runner opens none"
                                                  : "neither DISPLAY nor WAYLAND_DISPLAY is set") +
                                         "); to run without one, set PC_SCRIPT=FILE (a script of "
                                         "input)"};
  }
};

}  // namespace

// There is no module to load: the run goes on to where the window would open.
bool LoadWindowModule(std::string&) {
  return true;
}

std::unique_ptr<Frontend> LoadWindowFrontend(Console&, Recorder*, std::string&) {
  return std::make_unique<NoWindow>();
}

}  // namespace pc
