/*
 * Builds a machine with a scripted frontend and reads pixels back from its graphics pages. The
 * script is parsed first, so a bad one throws before any machine exists.
 */
#include "tests/support/test_pc.h"

#include <stdexcept>

namespace support {

TestPc::TestPc(int displayType, const std::string& script, pc::gfx::Numbering numbering,
               pc::Settings settings, std::vector<std::string> args) {
  std::string error;
  auto commands = pc::ParseScript(script, error);
  if (!commands) throw std::invalid_argument("script " + error);
  frontend = std::make_unique<pc::HeadlessFrontend>(std::move(*commands));
  settings.displayType = displayType;
  machine =
      std::make_unique<pc::Machine>(settings, pc::ProgramInfo{"test", numbering}, std::move(args));
  // The machine gets a plain pointer. The frontend member is declared before the machine and is
  // therefore destroyed after it.
  machine->SetFrontend(frontend.get());
  if (machine->gfx) machine->gfx->recordCalls = true;  // tests look at the service's calls
  machine->text.capture = &out;
}

uint8_t TestPc::PagePixel(int page, int x, int y) const {
  const auto& d = machine->gfx->display();
  if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0;
  return machine->gfx->state().pages[page][std::size_t(y) * d.width + x];
}

uint8_t TestPc::Pixel(int x, int y) const {
  return PagePixel(machine->gfx->state().shownPage, x, y);
}

int TestPc::Count(int x1, int y1, int x2, int y2, int c) const {
  int n = 0;
  // Both corners are included: 0 to 9 covers ten columns.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == c;
  return n;
}

}  // namespace support
