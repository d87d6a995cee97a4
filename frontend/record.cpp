#include "frontend/record.h"

#include <sys/stat.h>

#include <vector>

#include "frontend/pc_keys.h"
#include "machine/host/host_files.h"
#include "machine/host/messages.h"

namespace pc {

namespace {

// Every key name of the script that is not a printable character.
const std::vector<std::string>& KeyNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"Enter", "Esc",  "Tab",   "BackTab", "Backspace", "Space", "Up",
                                    "Down",  "Left", "Right", "PgUp",    "PgDn",      "Home"};
    for (char c = 'A'; c <= 'Z'; ++c) {
      all.push_back(std::string("Alt+") + c);
      all.push_back(std::string("Ctrl+") + c);
    }
    return all;
  }();
  return names;
}

const char* ButtonName(uint16_t bit) {
  return bit == 1 ? "left" : bit == 2 ? "right" : "middle";
}

}  // namespace

std::optional<std::string> ScriptLineForKey(Key k) {
  // A printable character comes as `type`, which gives it the scan code the window gives it.
  if (k.character > ' ' && k.character < 0x7F && k.scan == LetterScan(char(k.character))) {
    return "type " + std::string(1, char(k.character));
  }
  for (const std::string& name : KeyNames()) {
    const std::optional<Key> named = KeyFromName(name);
    if (named && named->character == k.character && named->scan == k.scan) return "key " + name;
  }
  return std::nullopt;
}

std::unique_ptr<Recorder> Recorder::Create(const std::string& programName, const std::string& path,
                                           std::string& error, const std::string& heading) {
  // Opened for appending, the file is found writable (or made, empty) without losing what an
  // earlier recording left in it. Only a regular file: a pipe or a device is no recording.
  HostFile file;
  struct stat st {};
  if (OpenForAppending(path, file) != 0 || ::fstat(::fileno(file.get()), &st) != 0 ||
      !S_ISREG(st.st_mode)) {
    error = "PC_RECORD: cannot write " + Printable(path);
    return nullptr;
  }
  return std::unique_ptr<Recorder>(new Recorder(programName, path, heading));
}

void Recorder::Begin() {
  if (begun_) return;
  begun_ = true;
  HostFile file;
  CreateRegularFile(path_, file);
  file_ = file.release();
  if (file_ == nullptr) {
    PrintMessage(programName_,
                 "PC_RECORD: cannot write " + Printable(path_) + "; nothing is recorded");
    return;
  }
  Line("# " + (heading_.empty() ? "input recorded in the window; replay with PC_SCRIPT=" + path_
                                : heading_));
}

Recorder::~Recorder() {
  if (file_ != nullptr) std::fclose(file_);
}

void Recorder::Line(const std::string& line) {
  if (file_ == nullptr) return;
  const bool ok = std::fputs(line.c_str(), file_) >= 0 && std::fputc('\n', file_) != EOF &&
                  std::fflush(file_) == 0;
  if (!ok) {
    // The program goes on; only the recording stops, and says so once.
    PrintMessage(programName_,
                 "PC_RECORD: cannot write " + Printable(path_) + "; the recording stops here");
    std::fclose(file_);
    file_ = nullptr;
  }
}

void Recorder::Command(uint64_t us, const std::string& line) {
  if (!started_) Start(us);
  uint64_t due = any_ ? replayUs_ + kGapUs : replayUs_;
  if (us > due) {
    const uint64_t ms = (us - due) / 1000;
    if (ms > 0) Line("wait " + std::to_string(ms));
    due += ms * 1000;
  }
  replayUs_ = due;
  any_ = true;
  Line(line);
}

void Recorder::Start(uint64_t us) {
  if (started_) return;
  started_ = true;
  replayUs_ = us;
}

void Recorder::Moved(int x, int y) {
  moved_ = {x, y};
}

void Recorder::Flush(uint64_t us) {
  if (!moved_) return;
  const auto [x, y] = *moved_;
  moved_.reset();
  Command(us, "move " + std::to_string(x) + " " + std::to_string(y));
  pointer_ = {x, y};
}

void Recorder::Buttons(uint64_t us, int x, int y, uint16_t before, uint16_t after) {
  Flush(us);
  for (const uint16_t bit : {uint16_t(1), uint16_t(2), uint16_t(4)}) {
    if ((before & bit) == (after & bit)) continue;
    const bool press = (after & bit) != 0;
    // A press comes where it happened, even where the pointer got there without a move the
    // recording saw (the driver's reset centres it).
    if (press && pointer_ != std::pair{x, y}) {
      Command(us, "move " + std::to_string(x) + " " + std::to_string(y));
      pointer_ = {x, y};
    }
    Command(us, std::string(press ? "press " : "release ") + ButtonName(bit));
  }
}

void Recorder::Typed(uint64_t us, Key k) {
  Flush(us);
  if (const std::optional<std::string> line = ScriptLineForKey(k)) {
    Command(us, *line);
  } else {
    // Not replayable, but not lost from sight either.
    Line("# key " + std::to_string(k.character) + " " + std::to_string(k.scan) +
         " (character, scan code) has no name in a script");
  }
}

void Recorder::Note(const std::string& text) {
  Line("# " + text);
}

uint64_t Recorder::ClosingWaitMs(uint64_t us) const {
  return any_ && us > replayUs_ + kGapUs ? (us - replayUs_ - kGapUs) / 1000 : 0;
}

void Recorder::Finish(uint64_t us) {
  if (finished_) return;
  finished_ = true;
  Flush(us);
  if (const uint64_t ms = ClosingWaitMs(us); ms > 0) Line("wait " + std::to_string(ms));
  Line("# the recording ends here");
}

std::string Recorder::Tail(uint64_t us) const {
  if (finished_) return "";
  // Between looks no position waits to be written (each look's input ends with Flush).
  const uint64_t ms = ClosingWaitMs(us);
  return (ms > 0 ? "wait " + std::to_string(ms) + "\n" : "") + "# the recording ends here\n";
}

}  // namespace pc
