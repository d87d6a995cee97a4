// main() of every program: settings, the machine, the front end, the run.
#include "machine/launch.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "frontend/headless.h"
#include "frontend/record.h"
#include "frontend/window_loader.h"
#include "machine/exit_status.h"
#include "machine/host_files.h"
#include "machine/session.h"

namespace pc {

namespace {

// The folder and the log are used only later in a run (a printed page, the program end); a
// wrong one found then would cost the page or the record, so it is refused at start.
bool CheckFiles(const Settings& s, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(s.printDir, ec)) {
    error = "PC_PRINT_DIR: " + s.printDir + " is not a folder";
    return false;
  }
  if (!s.logFile.empty()) {
    if (!OpenForAppending(s.logFile)) {
      error = "PC_LOG: cannot write " + s.logFile;
      return false;
    }
  }
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv, const Program& program, void (*body)()) {
  // A file-size limit (`ulimit -f`) would end the program in the middle of a save; ignored, it
  // makes the write fail (EFBIG) as a full disk does, and the save answers as for one.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  const std::optional<Settings> settings = SettingsFromEnvironment(error);
  if (!settings) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return kExitBadSetting;
  }
  if (!CheckFiles(*settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return kExitBadSetting;
  }
  std::vector<std::string> args(argv, argv + argc);

  std::vector<ScriptCommand> script;
  if (!settings->script.empty() &&
      !LoadScript(program.name, settings->script, settings->script, script))
    return kExitBadSetting;

  // The recording is the window's: a headless run has its script already.
  std::unique_ptr<Recorder> record;
  if (settings->script.empty() && !settings->recordFile.empty()) {
    record = Recorder::Create(program.name, settings->recordFile, error);
    if (!record) {
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
      return kExitBadSetting;
    }
  }

  Settings run = *settings;
#ifndef __EMSCRIPTEN__
  // Under emscripten every stream counts as a terminal: the node build writes no escapes.
  run.textEscapes = isatty(STDOUT_FILENO) != 0;
#endif
  const bool headless = !run.script.empty();
  if (!headless && !LoadWindowModule(error)) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return kExitNoDisplay;
  }
  return RunSession(
      run, program, std::move(args), body,
      [&](Console& c) -> std::unique_ptr<Frontend> {
        if (headless) return std::make_unique<HeadlessFrontend>(std::move(script));
        return LoadWindowFrontend(c, record.get(), error);
      },
      record.get());
}

}  // namespace pc
