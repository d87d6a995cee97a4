// A program that divides by zero, for the test that the web build ends it with the run-time
// error 200 as natively instead of a trap.
#include <cstdio>

#include "frontend/launch.h"

namespace {

volatile int g_zero = 0;

void Body() {
  std::printf("%d\n", 1 / g_zero);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"Probe", pc::Edition::Utility}, Body);
}
