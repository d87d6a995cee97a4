// Writing pictures as PNG files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pc::gfx {

// An indexed PNG whose pixel values are the colour numbers; `palette` gives their RGB.
bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const std::vector<uint32_t>& palette);
// The same into a file the caller opened (and closes).
bool WriteIndexedPng(std::FILE* file, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<uint32_t>& palette);

}  // namespace pc::gfx
