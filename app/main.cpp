// Voxora: a three-dimensional cellular automaton editor and viewer.
#include "app/command_loop.h"
#include "frontend/launch.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"Voxora", pc::Edition::Main}, VoxoraMain);
}
