// The headless front end: a script of pointer moves, buttons, keys, waits and snapshots, taken
// in machine time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/console.h"
#include "machine/frontend.h"
#include "machine/keyboard.h"

namespace pc {

// One command of a script, in 8 bytes: a long script of short lines costs little more than its
// text.
struct ScriptCommand {
  enum Kind : uint8_t { Move, Press, Release, Key, Type, Wait, Snapshot } kind = Move;
  uint8_t button = 0;  // Press, Release: the button's state bit
  pc::Key key;         // Key
  // Move: x in the low 16 bits, y in the high ones; Wait: the milliseconds; Type, Snapshot:
  // where the text begins in the script's texts.
  uint32_t value = 0;

  int X() const { return int16_t(uint16_t(value)); }
  int Y() const { return int16_t(uint16_t(value >> 16)); }
};

// A parsed script: its commands in order, and the characters of every `type` and the file of
// every `snapshot` in one block, each ended by a line feed (which no line holds).
struct Script {
  std::vector<ScriptCommand> commands;
  std::string texts;

  std::size_t size() const { return commands.size(); }
  bool empty() const { return commands.empty(); }
  const ScriptCommand& operator[](std::size_t i) const { return commands[i]; }
  const ScriptCommand& front() const { return commands.front(); }
  std::vector<ScriptCommand>::const_iterator begin() const { return commands.begin(); }
  std::vector<ScriptCommand>::const_iterator end() const { return commands.end(); }
  // The characters of a Type, the file of a Snapshot.
  std::string_view Text(const ScriptCommand& c) const;
};

// Parses a script; on a bad line returns nothing and sets `error` ("line N: ..."). A line ends
// at a line feed, a carriage return, or the two together. The commands and texts are allocated
// once, at most a little more than they need.
std::optional<Script> ParseScript(std::string_view source, std::string& error);

// A script's commands take effect this much machine time apart (plus what a `wait` adds).
constexpr uint64_t kScriptGapUs = 30'000;
// A script is text a person or a recording wrote; anything larger is not one (and a device such
// as /dev/zero would never end).
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// Reads and parses the script in the host file `path` into `commands`. A file that is no script
// or a bad line gives one line on standard error, starting with the program's name and naming
// the script as PC_SCRIPT gave it (`shownName`), and false. What it takes while parsing is the
// file's text and the commands, about twice the file.
bool LoadScript(const char* programName, const std::string& path, const std::string& shownName,
                Script& commands);

// Writes the shown page as an indexed PNG whose pixel values are the colour numbers.
bool WriteSnapshot(const Console& c, const std::string& path);

class HeadlessFrontend : public Frontend {
 public:
  static constexpr uint64_t kGapUs = kScriptGapUs;
  static constexpr uint64_t kIdleLimitUs = 10'000'000;

  explicit HeadlessFrontend(Script script) : script_(std::move(script)) {}

  void Look(Console& c) override;
  void Delay(Console& c, uint32_t ms) override;
  void Sound(Console&, uint16_t) override {}
  void NoSound(Console&) override {}
  void GraphicsMode(Console&, bool) override {}

  bool Finished() const { return next_ >= script_.size(); }

 private:
  void Execute(Console& c, const ScriptCommand& command);

  Script script_;
  std::size_t next_ = 0;
  uint64_t dueUs_ = 0;
  bool started_ = false;
  std::optional<uint64_t> finishedAtUs_;
};

}  // namespace pc
