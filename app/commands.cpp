#include "app/commands.h"

// Not built yet: each title is on the bar and chosen as usual, and its command changes nothing.
void GotoCommand() {}
void DisplayCommand() {}
void PrintCommand() {}
void ShowOpeningAbout() {}
