// The headless front end: a script of pointer moves, buttons, keys, waits and snapshots, taken
// in machine time.
#pragma once

#include <array>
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

// Writes the shown page as an indexed PNG whose pixel values are the colour numbers, saved as
// every file is but without the syncs to the disk (SaveSync::Unsynced).
bool WriteSnapshot(const Console& c, const std::string& path);

// True when PC_EVERY_LOOK=1 asks the headless front end to take every look of a waiting program
// one by one (the tests compare both ways).
bool EveryLookAsked();

// Takes a script's commands in machine time. While the program only waits (see Look), the
// clock moves straight on to the next command's look instead of through every look between.
class HeadlessFrontend : public Frontend {
 public:
  static constexpr uint64_t kGapUs = kScriptGapUs;
  static constexpr uint64_t kIdleLimitUs = 10'000'000;

  explicit HeadlessFrontend(Script script, bool everyLook = EveryLookAsked())
      : script_(std::move(script)), everyLook_(everyLook) {}

  void Look(Console& c) override;
  void Delay(Console& c, uint32_t ms) override;
  void Sound(Console&, uint16_t) override {}
  void NoSound(Console&) override {}
  void GraphicsMode(Console&, bool) override {}

  bool Finished() const { return next_ >= script_.size(); }
  // Every look taken one by one (true), or the clock moved past a waiting program's.
  void SetEveryLook(bool on) { everyLook_ = on; }
  // Looks the program took one by one, and looks the clock went past.
  uint64_t LooksTaken() const { return looksTaken_; }
  uint64_t LooksPassed() const { return looksPassed_; }

  // The longest round of looks, in looks, that the clock moves past whole, and the quiet looks
  // in a row before it does (two rounds of the longest at least).
  static constexpr int kMaxRound = 8;
  static constexpr int kQuietLooksFirst = 2 * kMaxRound;

 private:
  void Execute(Console& c, const ScriptCommand& command);
  // Moves the clock on by whole rounds of a waiting program, short of `targetUs`.
  void PassWaiting(Console& c, uint64_t targetUs);

  Script script_;
  std::size_t next_ = 0;
  uint64_t dueUs_ = 0;
  bool started_ = false;
  std::optional<uint64_t> finishedAtUs_;

  // The last looks, the newest at `newest_`: where the program looked and when.
  struct SeenLook {
    uint32_t site = 0;
    uint64_t us = 0;
  };
  static constexpr std::size_t kSeen = 32;  // a power of two above 2 * kMaxRound
  static_assert(kSeen > 2 * kMaxRound && (kSeen & (kSeen - 1)) == 0);
  std::array<SeenLook, kSeen> seen_{};
  std::size_t newest_ = 0;
  // Looks in a row before which the program did nothing but look and wait (at most
  // kQuietLooksFirst), and what was shown and heard when they began.
  int quietLooks_ = 0;
  uint64_t lastActivity_ = 0, quietShownVersion_ = 0;
  uint16_t quietTone_ = 0;
  bool everyLook_ = false;
  uint64_t looksTaken_ = 0, looksPassed_ = 0;
};

}  // namespace pc
