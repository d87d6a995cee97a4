// The commands that open a dialog or a picture, and the about box of the opening screen, as the
// command loop calls them; they live in app/view_commands.cpp.
#pragma once

#include "app/view_commands.h"
