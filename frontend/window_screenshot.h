// The window's screenshot key: the shown page as a snapshot under a name of its own.
#pragma once

#include <optional>
#include <string>

namespace pc {

class Console;

// Writes the shown page as an indexed PNG (as a script's `snapshot` does) into `folder`, as
// SCREENnn.PNG with the first number whose file does not exist yet, so an existing file is never
// replaced; the file takes its name only when it is complete. The path written, or nothing with
// `error` set.
std::optional<std::string> WriteScreenshot(const Console& c, const std::string& folder,
                                           std::string& error);

}  // namespace pc
