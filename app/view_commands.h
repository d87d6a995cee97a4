// The commands that leave the layer grid for a while, and the about box of the opening screen:
// Goto asks for a layer by number, Display shows every live cell in perspective until the user
// continues, Print prints that picture. Each runs inside the command cycle, with its title
// still highlighted on the menu bar.
#pragma once

// The about box with the program's title; returns when "Continue" is chosen.
void ShowOpeningAbout();
// The perspective picture in place of the grid, a "Continue" bar below it, then the grid again.
void DisplayCommand();
// The perspective picture printed alone on a page; the screen ends with the grid again.
void PrintCommand();
// Asks for a layer number, starting from the current one. An empty answer (or Cancel) changes
// nothing; an answer that is not a number, or a number outside 1..15, is answered with a
// message box and changes nothing; otherwise that layer's grid and label are shown, also when
// it is the current layer.
void GotoCommand();
