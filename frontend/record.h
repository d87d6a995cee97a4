// Input recording: what the user does in the window, written as a headless script that
// PC_SCRIPT replays to the same screens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "frontend/headless.h"
#include "machine/console.h"
#include "machine/keyboard.h"

namespace pc {

// The script line that gives the program key `k`: "key Enter", "key Alt+G", "type a", ...;
// nothing for a key the script has no name for (F1, End, a character above 127, ...).
std::optional<std::string> ScriptLineForKey(Key k);

// Writes the script line by line as the input reaches the program, each line flushed, so that a
// window closed at any moment leaves everything up to then. Times are machine time in
// microseconds. A replayed command takes effect 30 ms after the one before it (the first at the
// first look) plus what a `wait` adds, so each `wait` is the time by which the user came later
// than that: a burst of input quicker than 30 ms a command is stretched, and the pause after it
// gives the time back.
class Recorder final : public InputListener {
 public:
  static constexpr uint64_t kGapUs = kScriptGapUs;

  // A recording into `path`, which is found writable but left as it is until Begin; nothing,
  // with `error` set, when it cannot be written or is no regular file. `programName` starts
  // the lines it writes on standard error; `heading`, when given, is the script's first line
  // (after "# ") instead of the line that names the file.
  static std::unique_ptr<Recorder> Create(const std::string& programName, const std::string& path,
                                          std::string& error, const std::string& heading = "");
  // Empties the file (or creates it) and writes the heading: the user can now give input. Until
  // then nothing is written; a run that never begins leaves an earlier recording alone.
  void Begin();
  ~Recorder() override;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The program's first look: a replay's first command may take effect then.
  void Start(uint64_t us) override;
  // The pointer now stands at (x, y); written when the look ends (Flush) or before the next
  // button or key, so at most one position a look.
  void Moved(int x, int y) override;
  // The buttons changed from `before` to `after` with the pointer at (x, y).
  void Buttons(uint64_t us, int x, int y, uint16_t before, uint16_t after) override;
  void Typed(uint64_t us, Key k) override;
  // The end of a look: the pointer's new position, if it moved.
  void Flush(uint64_t us) override;
  // A comment line.
  void Note(const std::string& text);
  // The end of the run: a last `wait` up to `us`, so that a `snapshot` appended to the script
  // shows the screen as it was when the recording ended.
  void Finish(uint64_t us);
  // What Finish would add at `us` between two looks, without ending the recording: the file so
  // far and this give the whole session up to now.
  std::string Tail(uint64_t us) const;

 private:
  Recorder(std::string programName, std::string path, std::string heading)
      : programName_(std::move(programName)),
        path_(std::move(path)),
        heading_(std::move(heading)) {}
  void Command(uint64_t us, const std::string& line);
  // The last `wait` of a recording that ends at `us`.
  uint64_t ClosingWaitMs(uint64_t us) const;
  void Line(const std::string& line);

  std::FILE* file_ = nullptr;
  std::string programName_;
  std::string path_;
  std::string heading_;
  bool begun_ = false;
  bool started_ = false;
  bool any_ = false;  // a command has been written
  bool finished_ = false;
  uint64_t replayUs_ = 0;                     // when a replay carries out the last command written
  std::optional<std::pair<int, int>> moved_;  // a position not yet written
  std::optional<std::pair<int, int>> pointer_;  // where the written moves left the pointer
};

}  // namespace pc
