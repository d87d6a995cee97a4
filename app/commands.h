// The commands that open a dialog or a picture, and the about box of the opening screen. The
// command loop calls them; for now they do nothing and the main screen stays as it is.
#pragma once

// Goto: asks for a layer by number and shows it.
void GotoCommand();
// Display: shows the perspective view of every live cell.
void DisplayCommand();
// Print: prints the perspective view.
void PrintCommand();
// The about box over the opening screen; returns when the user continues.
void ShowOpeningAbout();
