/*
 * Hands the command line and TilegrabMain to pc::RunProgram, whose result becomes the exit status.
 */
#include "frontend/launch.h"
#include "tilegrab/tilegrab.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"Tilegrab", pc::Edition::Utility}, TilegrabMain);
}
