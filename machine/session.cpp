/*
 * Builds a machine, attaches the front end and the listener, and runs the body, turning a
 * MachineOff thrown on the way into an exit status.
 */
#include "machine/session.h"

#include <cstdio>

#include "machine/machine.h"

namespace pc {

int RunSession(const Settings& settings, const Program& program, std::vector<std::string> args,
               void (*body)(), const FrontendMaker& makeFrontend, InputListener* listener) {
  const ProgramInfo info{program.name, program.edition == Edition::Main ? gfx::Numbering::Main
                                                                        : gfx::Numbering::Utility};
  Machine machine(settings, info, std::move(args));
  const std::unique_ptr<Frontend> frontend = makeFrontend(machine.console());
  // The machine gets a bare pointer. Ownership stays here, and the front end, declared later, is
  // destroyed before the machine.
  machine.SetFrontend(frontend.get());
  machine.console().SetListener(listener);
  try {
    return machine.Run(body);
  } catch (const MachineOff& off) {
    // Puts the program's buffered output ahead of the message.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", info.name, off.message.c_str());
    machine.Log("exit " + std::to_string(off.status));
    return off.status;
  }
}

}  // namespace pc
