#include "frontend/headless.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "frontend/pc_keys.h"
#include "machine/exit_status.h"
#include "machine/host/host_files.h"
#include "machine/host/messages.h"
#include "machine/host/png_file.h"

namespace pc {

namespace {

// The lines of a text: each ends at a line feed, a carriage return, or the two together, and
// the last one at the end of the text.
struct Lines {
  std::string_view rest;

  bool Next(std::string_view& line) {
    if (rest.empty()) return false;
    const std::size_t end = rest.find_first_of("\r\n");
    line = rest.substr(0, end);
    if (end == std::string_view::npos) {
      rest = {};
    } else {
      const bool crlf = rest[end] == '\r' && end + 1 < rest.size() && rest[end + 1] == '\n';
      rest.remove_prefix(end + (crlf ? 2 : 1));
    }
    return true;
  }
};

constexpr std::string_view kBlanks = " \t\v\f";

// The words of a line, blanks between them: the first ones, up to one more than any command
// takes, and how many of those there are. Nothing is allocated for a line.
struct Words {
  static constexpr std::size_t kKept = 5;
  std::array<std::string_view, kKept> words{};
  std::size_t count = 0;

  explicit Words(std::string_view line) {
    for (std::size_t at = line.find_first_not_of(kBlanks);
         at != std::string_view::npos && count < kKept;) {
      const std::size_t end = line.find_first_of(kBlanks, at);
      words[count++] = line.substr(at, end - at);
      at = line.find_first_not_of(kBlanks, end);
    }
  }
  std::size_t size() const { return count; }
  bool empty() const { return count == 0; }
  std::string_view operator[](std::size_t i) const { return words[i]; }
};

std::string Quoted(std::string_view word) {
  return Printable(word, kMaxQuotedChars);
}

bool Number(std::string_view text, long lo, long hi, long& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

std::optional<uint8_t> Button(std::string_view name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return std::nullopt;
}

uint32_t Point(long x, long y) {
  return uint32_t(uint16_t(int16_t(x))) | uint32_t(uint16_t(int16_t(y))) << 16;
}

// Room for what `source` parses into, counted from each line's first word: one command a line
// (a click three), and its whole line for a text.
void Reserve(std::string_view source, Script& script) {
  std::size_t commands = 0, texts = 0;
  Lines lines{source};
  for (std::string_view line; lines.Next(line);) {
    const std::size_t at = line.find_first_not_of(kBlanks);
    if (at == std::string_view::npos) continue;
    const std::string_view verb = line.substr(at);
    commands += verb.starts_with("click") ? 3 : 1;
    if (verb.starts_with("type") || verb.starts_with("snapshot")) texts += line.size() + 1;
  }
  script.commands.reserve(commands);
  script.texts.reserve(texts);
}

}  // namespace

std::string_view Script::Text(const ScriptCommand& c) const {
  const std::string_view all(texts);
  const std::string_view from = all.substr(std::min<std::size_t>(c.value, all.size()));
  return from.substr(0, from.find('\n'));
}

std::optional<Script> ParseScript(std::string_view source, std::string& error) {
  Script out;
  // A byte-order mark, as some editors put before UTF-8 text, is no part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (source.starts_with(kByteOrderMark)) source.remove_prefix(kByteOrderMark.size());
  Reserve(source, out);
  const auto add = [&out](ScriptCommand::Kind kind, uint32_t value = 0) {
    ScriptCommand c;
    c.kind = kind;
    c.value = value;
    out.commands.push_back(c);
    return &out.commands.back();
  };
  const auto addText = [&](ScriptCommand::Kind kind, std::string_view text) {
    add(kind, uint32_t(out.texts.size()));
    out.texts += text;
    out.texts += '\n';
  };
  int lineNo = 0;
  Lines lines{source};
  for (std::string_view raw; lines.Next(raw);) {
    ++lineNo;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    // `type` keeps its text as written, so a '#' there is a character, not a comment; blanks
    // before the command itself are layout.
    const std::size_t indent = raw.find_first_not_of(" \t");
    if (indent != std::string_view::npos && raw.substr(indent).starts_with("type ")) {
      addText(ScriptCommand::Type, raw.substr(indent + 5));
      continue;
    }
    const std::string_view line = raw.substr(0, raw.find('#'));
    const Words w(line);
    if (w.empty()) continue;
    const std::string_view verb = w[0];
    long x = 0, y = 0, ms = 0;
    if (verb == "move") {
      if (w.size() != 3 || !Number(w[1], -32768, 32767, x) || !Number(w[2], -32768, 32767, y))
        return fail("move takes X Y");
      add(ScriptCommand::Move, Point(x, y));
    } else if (verb == "press" || verb == "release") {
      const auto b = w.size() == 2 ? Button(w[1]) : std::nullopt;
      if (!b) return fail(std::string(verb) + " takes left, right or middle");
      add(verb == "press" ? ScriptCommand::Press : ScriptCommand::Release)->button = *b;
    } else if (verb == "click") {
      const auto b = w.size() == 4 ? Button(w[1]) : std::nullopt;
      if (!b || !Number(w[2], -32768, 32767, x) || !Number(w[3], -32768, 32767, y))
        return fail("click takes left|right|middle X Y");
      add(ScriptCommand::Move, Point(x, y));
      add(ScriptCommand::Press)->button = *b;
      add(ScriptCommand::Release)->button = *b;
    } else if (verb == "key") {
      const auto k = w.size() == 2 ? KeyFromName(std::string(w[1])) : std::nullopt;
      if (!k) return fail("unknown key '" + Quoted(w.size() > 1 ? w[1] : std::string_view()) + "'");
      add(ScriptCommand::Key)->key = *k;
    } else if (verb == "type") {
      if (w.size() > 1) return fail("type takes its text after one blank");
      addText(ScriptCommand::Type, {});  // "type" alone types nothing
    } else if (verb == "wait") {
      if (w.size() != 2 || !Number(w[1], 0, 86'400'000, ms)) return fail("wait takes MS");
      add(ScriptCommand::Wait, uint32_t(ms));
    } else if (verb == "snapshot") {
      std::string_view file = line.substr(line.find("snapshot") + 8);
      file.remove_prefix(std::min(file.size(), file.find_first_not_of(" \t")));
      file = file.substr(0, file.find_last_not_of(" \t") + 1);
      if (file.empty()) return fail("snapshot takes FILE");
      addText(ScriptCommand::Snapshot, file);
    } else {
      return fail("unknown command '" + Quoted(verb) + "'");
    }
  }
  return out;
}

bool WriteSnapshot(const Console& c, const std::string& path) {
  const gfx::DisplayInfo d = c.Display();
  // A snapshot is a run's record, made again by running the script again: saved whole under its
  // name as every file is, but not waited for on the disk.
  return gfx::WriteIndexedPng(path, d.width, d.height, c.ShownPage(), c.Palette(),
                              SaveSync::Unsynced);
}

bool EveryLookAsked() {
  const char* value = std::getenv("PC_EVERY_LOOK");
  return value != nullptr && std::string_view(value) == "1";
}

// A program that waits polls in a loop: it looks at the keyboard and the mouse, perhaps waits a
// moment, and looks again. When it has done nothing but look and wait for kQuietLooksFirst looks
// (no other call of the run-time interface, no input reached it, nothing drawn, the tone
// unchanged), and those looks are rounds of its loop, each looking at the same places after the
// same times, the next rounds would do the same until input comes: the clock moves past as many
// whole rounds as end before the next command is due, and the program goes on from there with
// the same look of its round, so every command takes effect at the same look and machine time
// as one by one. The programs do go through short runs of the same look that are no waiting
// (the menu bar reads the mouse once for each title under a press): the first quiet looks
// outlast every such run.
void HeadlessFrontend::Look(Console& c) {
  const uint64_t now = c.ClockUs();
  ++looksTaken_;
  if (started_ && c.Activity() == lastActivity_) {
    quietLooks_ = std::min(quietLooks_ + 1, kQuietLooksFirst);
  } else {
    quietLooks_ = 0;
    lastActivity_ = c.Activity();
    // Drawing and the speaker go through the run-time interface; what is shown and heard is
    // checked too, once for a whole run of quiet looks.
    quietShownVersion_ = c.ShownVersion();
    quietTone_ = c.Tone();
  }
  newest_ = (newest_ + 1) & (kSeen - 1);
  seen_[newest_] = {c.LookSite(), now};

  if (!started_) {
    started_ = true;
    dueUs_ = now;
  }
  while (next_ < script_.size() && script_[next_].kind == ScriptCommand::Wait) {
    dueUs_ += uint64_t(script_[next_].value) * 1000;
    ++next_;
  }
  if (next_ >= script_.size()) {
    if (!finishedAtUs_) finishedAtUs_ = now;
    if (now - *finishedAtUs_ >= kIdleLimitUs) {
      throw MachineOff{kExitScriptUsedUp,
                       "the script is used up and the program still waits for input"};
    }
    PassWaiting(c, *finishedAtUs_ + kIdleLimitUs);
    return;
  }
  if (now < dueUs_) {
    PassWaiting(c, dueUs_);
    return;
  }
  Execute(c, script_[next_]);
  ++next_;
  dueUs_ = now + kGapUs;
}

void HeadlessFrontend::PassWaiting(Console& c, uint64_t targetUs) {
  if (quietLooks_ < kQuietLooksFirst || everyLook_ || (c.InputQueued() && !c.InputHeld())) return;
  if (c.ShownVersion() != quietShownVersion_ || c.Tone() != quietTone_) {
    quietLooks_ = 0;
    return;
  }
  // The look `back` looks before this one.
  auto at = [this](int back) -> const SeenLook& {
    return seen_[(newest_ - std::size_t(back)) & (kSeen - 1)];
  };
  // The round: the shortest that repeats over every quiet look seen, so that a run of the same
  // look shorter than those is never taken for a round.
  for (int round = 1; round <= kMaxRound; ++round) {
    bool same = true;
    for (int i = 0; i + round < kQuietLooksFirst && same; ++i) {
      same = at(i).site == at(i + round).site &&
             at(i).us - at(i + 1).us == at(i + round).us - at(i + round + 1).us;
    }
    if (!same) continue;
    const uint64_t now = at(0).us, roundUs = now - at(round).us;
    if (now >= targetUs) return;
    // The rounds passed must all end before the target: the look that ends the last of them
    // comes before it, as it would have one by one.
    const uint64_t rounds = (targetUs - 1 - now) / roundUs;
    if (rounds == 0) return;
    const uint64_t passedUs = rounds * roundUs;
    c.AdvanceClockUs(passedUs);
    looksPassed_ += rounds * uint64_t(round);
    // The looks seen stay those of the last rounds passed.
    for (SeenLook& s : seen_) s.us += passedUs;
    return;
  }
}

void HeadlessFrontend::Delay(Console& c, uint32_t ms) {
  // Widened before multiplying, since more than 4,294,967 ms would overflow 32 bits in
  // microseconds.
  c.AdvanceClockUs(uint64_t(ms) * 1000);
}

void HeadlessFrontend::Execute(Console& c, const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Move:
      c.QueueMove(command.X(), command.Y());
      break;
    case ScriptCommand::Press:
      c.QueueButtons(c.QueuedButtons() | command.button);
      break;
    case ScriptCommand::Release:
      c.QueueButtons(c.QueuedButtons() & ~command.button);
      break;
    case ScriptCommand::Key:
      c.QueueKey(command.key);
      break;
    case ScriptCommand::Type:
      for (char ch : script_.Text(command)) c.QueueKey({static_cast<uint8_t>(ch), LetterScan(ch)});
      break;
    case ScriptCommand::Wait:
      break;
    case ScriptCommand::Snapshot:
      if (const std::string file(script_.Text(command)); !WriteSnapshot(c, file)) {
        throw MachineOff{kExitCannotWrite, "cannot write the snapshot " + Printable(file)};
      }
      break;
  }
}

bool LoadScript(const char* programName, const std::string& path, const std::string& shownName,
                Script& commands) {
  std::string source;
  if (ReadRegularFile(path, kMaxScriptBytes, source) != 0) {
    PrintMessage(programName, "PC_SCRIPT: cannot read " + Printable(shownName));
    return false;
  }
  std::string error;
  auto parsed = ParseScript(source, error);
  if (!parsed) {
    PrintMessage(programName, "PC_SCRIPT " + Printable(shownName) + " " + error);
    return false;
  }
  commands = std::move(*parsed);
  return true;
}

}  // namespace pc
