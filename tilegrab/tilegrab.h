// Tilegrab: shows a screen file and cuts 32 pictures of one size out of it, one after another,
// with a rectangle that follows the mouse; then writes them as NAME.PIC with NAME.DEF beside it.
//
//   tilegrab SCREENFILE NAME HSIZE VSIZE      (HSIZE 0..100, VSIZE 0..70 pixels)
//
// A left click captures; I inverts the screen. The program ends after the 32nd capture.
#pragma once

// The whole program, from the command line to the two saved files. Ends through dos::Halt on
// every failure: 2 for the usage lines, 1 for a failure line.
void TilegrabMain();
