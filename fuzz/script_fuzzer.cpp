// The headless script reader: any text is either refused with a line number or read into
// commands whose values lie in their ranges.
#include <cstdlib>
#include <string>

#include "frontend/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto script = pc::ParseScript(source, error);
  if (!script) {
    if (error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  for (const pc::ScriptCommand& c : *script) {
    if (c.line < 1) std::abort();
    switch (c.kind) {
      case pc::ScriptCommand::Move:
        if (c.x < -32768 || c.x > 32767 || c.y < -32768 || c.y > 32767) std::abort();
        break;
      case pc::ScriptCommand::Press:
      case pc::ScriptCommand::Release:
        if (c.button != 1 && c.button != 2 && c.button != 4) std::abort();
        break;
      case pc::ScriptCommand::Snapshot:
        if (c.text.empty()) std::abort();
        break;
      case pc::ScriptCommand::Wait:
        if (c.ms > 86'400'000) std::abort();
        break;
      default:
        break;
    }
  }
  return 0;
}
