// The reference for a headless start: Voxora's program on the machine with the headless front
// end and nothing else - no settings, no window front end to load, no SDL2 linked. Runs the
// script in PC_SCRIPT as voxora does and writes the same snapshots.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/command_loop.h"
#include "frontend/headless.h"
#include "machine/machine.h"

int main(int argc, char** argv) {
  const char* path = std::getenv("PC_SCRIPT");
  std::ifstream in(path != nullptr ? path : "");
  std::stringstream source;
  source << in.rdbuf();
  std::string error;
  auto script = pc::ParseScript(source.str(), error);
  if (!in || !script) {
    std::fprintf(stderr, "snapshot_reference: PC_SCRIPT: %s\n", error.c_str());
    return 64;
  }
  pc::HeadlessFrontend frontend(std::move(*script));
  pc::Machine machine(pc::Settings{}, pc::ProgramInfo{"Voxora", pc::gfx::Numbering::Main},
                      std::vector<std::string>(argv, argv + argc));
  machine.SetFrontend(&frontend);
  try {
    return machine.Run(VoxoraMain);
  } catch (const pc::MachineOff& off) {
    return off.status;
  }
}
