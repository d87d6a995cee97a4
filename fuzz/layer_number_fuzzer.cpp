// Voxora's reader of the layer number typed into Goto, against the rule worked out another way.
#include <cstdlib>
#include <string_view>

#include "app/number_input.h"
#include "fuzz/integer_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (ReadInteger(text) != fuzz::ExpectedInteger(text)) std::abort();
  return 0;
}
