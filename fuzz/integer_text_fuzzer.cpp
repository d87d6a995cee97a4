// The reader of Voxora's Goto layer number and Tilegrab's size arguments, against the rule
// worked out another way.
#include <cstdlib>
#include <string_view>

#include "formats/integer_text.h"
#include "fuzz/integer_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ReadInteger(text) != fuzz::ExpectedInteger(text)) std::abort();
  return 0;
}
