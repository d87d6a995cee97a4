// The headless script reader: any text is either refused with a line number or read into
// commands whose values lie in their ranges. A key the recorder writes as a script line is read
// back as the same key, for keys from the input's first two bytes and for every key command.
#include <cstdlib>
#include <string>

#include "frontend/headless.h"
#include "frontend/pc_keys.h"
#include "frontend/record.h"

namespace {

void CheckRecordedKey(pc::Key k) {
  const std::optional<std::string> line = pc::ScriptLineForKey(k);
  if (!line) return;
  std::string error;
  const auto replay = pc::ParseScript(*line + "\n", error);
  if (!replay || replay->size() != 1) std::abort();
  const pc::ScriptCommand& c = replay->front();
  pc::Key got;
  if (c.kind == pc::ScriptCommand::Key) {
    got = c.key;
  } else if (c.kind == pc::ScriptCommand::Type && c.text.size() == 1) {
    got = {uint8_t(c.text[0]), pc::LetterScan(c.text[0])};  // as the replay pushes it
  } else {
    std::abort();
  }
  if (got.character != k.character || got.scan != k.scan) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  if (size >= 2) CheckRecordedKey({data[0], data[1]});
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
      case pc::ScriptCommand::Key:
        CheckRecordedKey(c.key);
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
