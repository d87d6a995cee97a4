// The headless front end: a script of pointer moves, buttons, keys, waits and snapshots, taken
// in machine time.
#pragma once

#include <array>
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

// True when PC_EVERY_LOOK=1 asks the headless front end to take every look of a waiting program
// one by one (the tests compare both ways).
bool EveryLookAsked();

// Takes a script's commands in machine time. While the program only waits (see Look), the
// clock moves straight on to the next command's look instead of through every look between.
class HeadlessFrontend : public Frontend {
 public:
  static constexpr uint64_t kGapUs = kScriptGapUs;
  static constexpr uint64_t kIdleLimitUs = 10'000'000;

  explicit HeadlessFrontend(std::vector<ScriptCommand> script, bool everyLook = EveryLookAsked())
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

  std::vector<ScriptCommand> script_;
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
