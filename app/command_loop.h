// The spine of the automaton editor: start-up in its fixed order, the menu bar's nine titles,
// the command loop and the end of the program.
#pragma once

#include "toolkit/menu_bar.h"

// The bar and its titles, in bar order; filled in once by SetUpApplication.
extern MenuBar CommandBar;
extern Menu QuitMenu, ClearMenu, NextMenu, RepeatMenu, NextLayerMenu, PreviousLayerMenu, GotoMenu,
    DisplayMenu, PrintMenu;

// The whole program: start-up, opening screen, command loop, Quit (exit code 0). Failures at
// start end it with one line on the text screen and exit code 1.
void VoxoraMain();

// The start of a run up to the opening screen: the binding (which may end the program with
// "Kernel not installed"), the save stack, colours and fonts, graphics on, SetUpApplication and
// the pointer shown.
void StartUp();
// After graphics are on: cells cleared, the mouse driver reset (without one the program ends
// with "Locator not installed"), the menu bar filled in, layer 1, the grid's cell size.
void SetUpApplication();
// The menu bar, the layer label and the layer grid, then the about box.
void OpeningScreen();
// One pass of the command loop: waits for a title, a press outside the bar or a key, and acts.
void CommandCycle();
// Generations one after another until a key waits or a mouse button is pressed; then waits
// until every button is up.
void RepeatCommand();
