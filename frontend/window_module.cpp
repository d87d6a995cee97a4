// The entry points of the window module, looked up by name when the module is loaded.
#include "frontend/window.h"

extern "C" {

pc::Frontend* pc_window_make(pc::Console* c, pc::Recorder* record) {
  return pc::MakeWindowFrontend(*c, record).release();
}
}
