// Glyphgrab: shows a screen file, cuts glyphs out of it one after another with a rectangle that
// follows the mouse, and writes them as a font file when the user quits.
//
//   glyphgrab SCREENFILE FONTFILE
//
// Keys: 8 and 2 move the rectangle's bottom edge up and down, 4 and 6 its right edge left and
// right (1 x 1 to 24 x 36 pixels), I inverts the screen, Q or q saves and quits. A left click
// captures the rectangle into the next character code, from 0 up to 254.
#pragma once

// The whole program, from the command line to the saved font. Ends through dos::Halt on every
// failure: 2 for the usage lines, 1 for a failure line, the DOS error code of a failed write.
void GlyphgrabMain();
