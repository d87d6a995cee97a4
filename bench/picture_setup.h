// What the benchmarks of Voxora's perspective picture do inside a run before they draw it: the
// binding, the colours and graphics, the cell size; none of the fonts and menus of a full start.
#pragma once

#include "app/layer_view.h"
#include "kernel/main_edition.h"
#include "toolkit/colours_fonts.h"
#include "toolkit/save_stack.h"

inline void ReadyForPicture() {
  kernel_main::StartBinding();
  StartSaveStack();
  SetUpColours();
  kernel_main::EnterGraphics();
  ComputeCellSize();
}
