// main() of every program: settings, the machine, the front end, the run.
#include "machine/launch.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontend/headless.h"
#include "frontend/record.h"
#include "frontend/window.h"
#include "machine/machine.h"

namespace pc {

namespace {

constexpr int kBadSetting = 64;

// A script is text a person or a recording wrote; anything larger is not one (and a device
// such as /dev/zero would never end).
constexpr std::size_t kMaxScriptBytes = 64u << 20;

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string all;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    all.append(chunk, std::size_t(in.gcount()));
    if (all.size() > kMaxScriptBytes) return false;
  }
  text = std::move(all);
  return true;
}

// The folder and the log are used only later in a run (a printed page, the program end); a
// wrong one found then would cost the page or the record, so it is refused at start.
bool CheckFiles(const Settings& s, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(s.printDir, ec)) {
    error = "PC_PRINT_DIR: " + s.printDir + " is not a folder";
    return false;
  }
  if (!s.logFile.empty()) {
    std::FILE* log = std::fopen(s.logFile.c_str(), "a");
    if (log == nullptr) {
      error = "PC_LOG: cannot write " + s.logFile;
      return false;
    }
    std::fclose(log);
  }
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv, const Program& program, void (*body)()) {
  const ProgramInfo info{program.name, program.edition == Edition::Main ? gfx::Numbering::Main
                                                                        : gfx::Numbering::Utility};
  std::string error;
  const std::optional<Settings> settings = SettingsFromEnvironment(error);
  if (!settings) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return kBadSetting;
  }
  if (!CheckFiles(*settings, error)) {
    std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
    return kBadSetting;
  }
  std::vector<std::string> args(argv, argv + argc);

  std::vector<ScriptCommand> script;
  if (!settings->script.empty()) {
    std::string source;
    if (!ReadFile(settings->script, source)) {
      std::fprintf(stderr, "%s: PC_SCRIPT: cannot read %s\n", info.name, settings->script.c_str());
      return kBadSetting;
    }
    auto parsed = ParseScript(source, error);
    if (!parsed) {
      std::fprintf(stderr, "%s: PC_SCRIPT %s %s\n", info.name, settings->script.c_str(),
                   error.c_str());
      return kBadSetting;
    }
    script = std::move(*parsed);
  }

  // The recording is the window's: a headless run has its script already.
  std::unique_ptr<Recorder> record;
  if (settings->script.empty() && !settings->recordFile.empty()) {
    record = Recorder::Create(settings->recordFile, error);
    if (!record) {
      std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
      return kBadSetting;
    }
  }

  Machine machine(*settings, info, std::move(args));
  std::unique_ptr<Frontend> frontend;
  if (!settings->script.empty()) {
    frontend = std::make_unique<HeadlessFrontend>(std::move(script));
  } else {
    frontend = MakeWindowFrontend(machine.console(), record.get());
  }
  machine.SetFrontend(frontend.get());
  machine.console().SetListener(record.get());
  try {
    return machine.Run(body);
  } catch (const MachineOff& off) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", info.name, off.message.c_str());
    machine.Log("exit " + std::to_string(off.status));
    return off.status;
  }
}

}  // namespace pc
