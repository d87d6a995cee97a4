// DOS file names on the host: "\" and "/" separate folders, a drive letter means the current
// folder, and a component that does not exist as written is matched without regard to case.
#pragma once

#include <string>
#include <string_view>

namespace pc {

std::string HostPath(std::string_view dosName);

}  // namespace pc
