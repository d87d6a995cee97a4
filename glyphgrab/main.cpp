/*
 * Hands GlyphgrabMain to the launcher as a Utility edition program.
 */
#include "glyphgrab/glyphgrab.h"
#include "machine/launch.h"

int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, {"Glyphgrab", pc::Edition::Utility}, GlyphgrabMain);
}
