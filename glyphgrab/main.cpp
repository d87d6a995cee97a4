/*
 * Starts the utility through the shared launcher, with GlyphgrabMain as its body.
 */
#include "frontend/launch.h"
#include "glyphgrab/glyphgrab.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"Glyphgrab", pc::Edition::Utility}, GlyphgrabMain);
}
