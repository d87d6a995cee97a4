#include "frontend/headless.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <string_view>

#include "frontend/pc_keys.h"
#include "machine/exit_status.h"
#include "machine/gfx/png_file.h"
#include "machine/host_files.h"

namespace pc {

namespace {

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A word of the script as an error line quotes it: at most 80 characters, and a control
// character (a NUL above all, which would end the line early) written out as \xNN.
std::string Quoted(const std::string& word) {
  constexpr std::size_t kMaxQuoted = 80;
  std::string out;
  for (std::size_t i = 0; i < word.size() && i < kMaxQuoted; ++i) {
    const auto c = static_cast<unsigned char>(word[i]);
    if (c < 0x20 || c == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
    } else {
      out += char(c);
    }
  }
  if (word.size() > kMaxQuoted) out += "...";
  return out;
}

bool Number(const std::string& text, long lo, long hi, long& out) {
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

std::optional<uint16_t> Button(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 4;
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(const std::string& source,
                                                      std::string& error) {
  std::vector<ScriptCommand> out;
  // A byte-order mark, as some editors put before UTF-8 text, is no part of the first command.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(source.starts_with(kByteOrderMark) ? source.substr(kByteOrderMark.size())
                                                           : source);
  int lineNo = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return std::nullopt;
    };
    // `type` keeps its text as written, so a '#' there is a character, not a comment; blanks
    // before the command itself are layout.
    const std::size_t indent = raw.find_first_not_of(" \t");
    if (indent != std::string::npos && raw.compare(indent, 5, "type ") == 0) {
      ScriptCommand c;
      c.kind = ScriptCommand::Type;
      c.text = raw.substr(indent + 5);
      c.line = lineNo;
      out.push_back(c);
      continue;
    }
    const std::string line = raw.substr(0, raw.find('#'));
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    ScriptCommand c;
    c.line = lineNo;
    const std::string& verb = w[0];
    long x = 0, y = 0, ms = 0;
    if (verb == "move") {
      if (w.size() != 3 || !Number(w[1], -32768, 32767, x) || !Number(w[2], -32768, 32767, y))
        return fail("move takes X Y");
      c.kind = ScriptCommand::Move;
      c.x = int(x);
      c.y = int(y);
      out.push_back(c);
    } else if (verb == "press" || verb == "release") {
      const auto b = w.size() == 2 ? Button(w[1]) : std::nullopt;
      if (!b) return fail(verb + " takes left, right or middle");
      c.kind = verb == "press" ? ScriptCommand::Press : ScriptCommand::Release;
      c.button = *b;
      out.push_back(c);
    } else if (verb == "click") {
      const auto b = w.size() == 4 ? Button(w[1]) : std::nullopt;
      if (!b || !Number(w[2], -32768, 32767, x) || !Number(w[3], -32768, 32767, y))
        return fail("click takes left|right|middle X Y");
      c.kind = ScriptCommand::Move;
      c.x = int(x);
      c.y = int(y);
      out.push_back(c);
      c.kind = ScriptCommand::Press;
      c.button = *b;
      out.push_back(c);
      c.kind = ScriptCommand::Release;
      out.push_back(c);
    } else if (verb == "key") {
      const auto k = w.size() == 2 ? KeyFromName(w[1]) : std::nullopt;
      if (!k) return fail("unknown key '" + Quoted(w.size() > 1 ? w[1] : std::string()) + "'");
      c.kind = ScriptCommand::Key;
      c.key = *k;
      out.push_back(c);
    } else if (verb == "type") {
      if (w.size() > 1) return fail("type takes its text after one blank");
      c.kind = ScriptCommand::Type;  // "type" alone types nothing
      out.push_back(c);
    } else if (verb == "wait") {
      if (w.size() != 2 || !Number(w[1], 0, 86'400'000, ms)) return fail("wait takes MS");
      c.kind = ScriptCommand::Wait;
      c.ms = uint32_t(ms);
      out.push_back(c);
    } else if (verb == "snapshot") {
      const std::size_t at = line.find("snapshot") + 8;
      std::string file = line.substr(at);
      file.erase(0, file.find_first_not_of(" \t"));
      file.erase(file.find_last_not_of(" \t") + 1);
      if (file.empty()) return fail("snapshot takes FILE");
      c.kind = ScriptCommand::Snapshot;
      c.text = file;
      out.push_back(c);
    } else {
      return fail("unknown command '" + Quoted(verb) + "'");
    }
  }
  return out;
}

bool WriteSnapshot(const Console& c, const std::string& path) {
  const gfx::DisplayInfo d = c.Display();
  return gfx::WriteIndexedPng(path, d.width, d.height, c.ShownPage(), c.Palette());
}

void HeadlessFrontend::Look(Console& c) {
  const uint64_t now = c.ClockUs();
  if (!started_) {
    started_ = true;
    dueUs_ = now;
  }
  while (next_ < script_.size() && script_[next_].kind == ScriptCommand::Wait) {
    dueUs_ += uint64_t(script_[next_].ms) * 1000;
    ++next_;
  }
  if (next_ >= script_.size()) {
    if (!finishedAtUs_) finishedAtUs_ = now;
    if (now - *finishedAtUs_ >= kIdleLimitUs) {
      throw MachineOff{kExitScriptUsedUp,
                       "the script is used up and the program still waits for input"};
    }
    return;
  }
  if (now < dueUs_) return;
  Execute(c, script_[next_]);
  ++next_;
  dueUs_ = now + kGapUs;
}

void HeadlessFrontend::Delay(Console& c, uint32_t ms) {
  c.AdvanceClockUs(uint64_t(ms) * 1000);
}

void HeadlessFrontend::Execute(Console& c, const ScriptCommand& command) {
  switch (command.kind) {
    case ScriptCommand::Move:
      c.QueueMove(command.x, command.y);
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
      for (char ch : command.text) c.QueueKey({static_cast<uint8_t>(ch), LetterScan(ch)});
      break;
    case ScriptCommand::Wait:
      break;
    case ScriptCommand::Snapshot:
      if (!WriteSnapshot(c, command.text)) {
        throw MachineOff{kExitCannotWrite, "cannot write the snapshot " + command.text};
      }
      break;
  }
}

bool LoadScript(const char* programName, const std::string& path, const std::string& shownName,
                std::vector<ScriptCommand>& commands) {
  std::string source;
  if (!ReadRegularFile(path, kMaxScriptBytes, source)) {
    std::fprintf(stderr, "%s: PC_SCRIPT: cannot read %s\n", programName, shownName.c_str());
    return false;
  }
  std::string error;
  auto parsed = ParseScript(source, error);
  if (!parsed) {
    std::fprintf(stderr, "%s: PC_SCRIPT %s %s\n", programName, shownName.c_str(), error.c_str());
    return false;
  }
  commands = std::move(*parsed);
  return true;
}

}  // namespace pc
