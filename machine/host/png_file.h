// Writing pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/host/host_files.h"

namespace pc::gfx {

// An indexed PNG whose pixel values are the colour numbers; `palette` gives their RGB. Empty
// when the picture has no pixels or fewer than its size asks.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, const std::vector<uint8_t>& pixels,
                                      const std::vector<uint32_t>& palette);

// The same as the file `path`, saved safely (an earlier file is replaced only by a complete
// one), synced to the disk or not as `sync` says. False when the picture or the file cannot be
// written.
bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& palette,
                     SaveSync sync = SaveSync::ToDisk);

}  // namespace pc::gfx
