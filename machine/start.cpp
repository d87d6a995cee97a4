#include "machine/start.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "machine/exit_status.h"
#include "machine/host/host_files.h"
#include "machine/host/messages.h"
#include "machine/machine.h"

namespace pc {

namespace {

// The folder and the log are used only later in a run (a printed page, the program end); a
// wrong one found then would cost the page or the record, so it is refused at start.
bool CheckFiles(const Settings& s, std::string& error) {
  struct stat st {};
  if (::stat(s.printDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    error = "PC_PRINT_DIR: " + Printable(s.printDir) + " is not a folder";
    return false;
  }
  if (!s.logFile.empty()) {
    if (HostFile log; OpenForAppending(s.logFile, log) != 0) {
      error = "PC_LOG: cannot write " + Printable(s.logFile);
      return false;
    }
  }
  return true;
}

int Refuse(const Program& program, int status, const std::string& error) {
  if (!error.empty()) PrintMessage(program.name, error);
  return status;
}

}  // namespace

int StartProgram(int argc, char** argv, const Program& program, void (*body)(),
                 FrontendChoice& choice) {
  // A file-size limit (`ulimit -f`) would end the program in the middle of a save; ignored, it
  // makes the write fail (EFBIG) as a full disk does, and the save answers as for one.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string error;
  std::optional<Settings> settings = SettingsFromEnvironment(error);
  if (!settings || !CheckFiles(*settings, error)) {
    return Refuse(program, kExitBadSetting, error);
  }
#ifndef __EMSCRIPTEN__
  // Under emscripten every stream counts as a terminal: its builds write no escapes.
  settings->textEscapes = isatty(STDOUT_FILENO) != 0;
#endif
  if (const int status = choice.Prepare(program, *settings, error); status != 0) {
    return Refuse(program, status, error);
  }

  const ProgramInfo info{program.name, program.edition == Edition::Main ? gfx::Numbering::Main
                                                                        : gfx::Numbering::Utility};
  Machine machine(*settings, info, std::vector<std::string>(argv, argv + argc));
  const std::unique_ptr<Frontend> frontend = choice.Make(machine.console());
  machine.SetFrontend(frontend.get());
  machine.console().SetListener(choice.Listener());
  try {
    return machine.Run(body);
  } catch (const MachineOff& off) {
    std::fflush(stdout);
    PrintMessage(info.name, off.message);
    machine.Log("exit " + std::to_string(off.status));
    return off.status;
  }
}

}  // namespace pc
