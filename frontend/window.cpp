#include "frontend/window.h"

namespace pc {

std::unique_ptr<Frontend> MakeWindowFrontend(Machine&, std::string& error) {
  error = "the window is not built yet; run headless with PC_SCRIPT=FILE";
  return nullptr;
}

}  // namespace pc
