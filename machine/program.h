// What a program tells the machine about itself when it starts.
#pragma once

namespace pc {

// Which numbering of the graphics service's functions the program's binding speaks.
enum class Edition { Main, Utility };

struct Program {
  const char* name = "";  // window title and messages
  Edition edition = Edition::Main;
};

}  // namespace pc
