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
  } else if (c.kind == pc::ScriptCommand::Type && replay->Text(c).size() == 1) {
    const char ch = replay->Text(c)[0];
    got = {uint8_t(ch), pc::LetterScan(ch)};  // as the replay pushes it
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
    switch (c.kind) {
      case pc::ScriptCommand::Move:
        if (c.X() < -32768 || c.X() > 32767 || c.Y() < -32768 || c.Y() > 32767) std::abort();
        break;
      case pc::ScriptCommand::Press:
      case pc::ScriptCommand::Release:
        if (c.button != 1 && c.button != 2 && c.button != 4) std::abort();
        break;
      case pc::ScriptCommand::Snapshot:
        if (script->Text(c).empty()) std::abort();
        break;
      case pc::ScriptCommand::Key:
        CheckRecordedKey(c.key);
        break;
      case pc::ScriptCommand::Wait:
        if (c.value > 86'400'000) std::abort();
        break;
      default:
        break;
    }
  }
  return 0;
}
