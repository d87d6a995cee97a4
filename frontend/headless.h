// The headless front end: a script of pointer moves, buttons, keys, waits and snapshots, taken
// in machine time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "machine/console.h"
#include "machine/frontend.h"
#include "machine/keyboard.h"

namespace pc {

struct ScriptCommand {
  enum Kind { Move, Press, Release, Key, Type, Wait, Snapshot } kind = Move;
  int x = 0, y = 0;
  uint16_t button = 0;  // state bit of the button
  pc::Key key;
  std::string text;  // Type: the characters; Snapshot: the file
  uint32_t ms = 0;
  int line = 0;
};

// Parses a script; on a bad line returns nothing and sets `error` ("line N: ...").
std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& source,
                                                      std::string& error);

// A script's commands take effect this much machine time apart (plus what a `wait` adds).
constexpr uint64_t kScriptGapUs = 30'000;
// A script is text a person or a recording wrote; anything larger is not one (and a device such
// as /dev/zero would never end).
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// Reads and parses the script in the host file `path` into `commands`. A file that is no script
// or a bad line gives one line on standard error, starting with the program's name and naming
// the script as PC_SCRIPT gave it (`shownName`), and false.
bool LoadScript(const char* programName, const std::string& path, const std::string& shownName,
                std::vector<ScriptCommand>& commands);

// Writes the shown page as an indexed PNG whose pixel values are the colour numbers.
bool WriteSnapshot(const Console& c, const std::string& path);

class HeadlessFrontend : public Frontend {
 public:
  static constexpr uint64_t kGapUs = kScriptGapUs;
  static constexpr uint64_t kIdleLimitUs = 10'000'000;

  explicit HeadlessFrontend(std::vector<ScriptCommand> script) : script_(std::move(script)) {}

  void Look(Console& c) override;
  void Delay(Console& c, uint32_t ms) override;
  void Sound(Console&, uint16_t) override {}
  void NoSound(Console&) override {}
  void GraphicsMode(Console&, bool) override {}

  bool Finished() const { return next_ >= script_.size(); }

 private:
  void Execute(Console& c, const ScriptCommand& command);

  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;
  uint64_t dueUs_ = 0;
  bool started_ = false;
  std::optional<uint64_t> finishedAtUs_;
};

}  // namespace pc
