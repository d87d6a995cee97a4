// Little-endian 16-bit words (and the 32-bit ones of the console fonts that fontbuild reads) in
// bytes: the file formats and the records in PC memory that the programs read and write.
#pragma once

#include <cstdint>

inline uint16_t GetWord(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

inline void PutWord(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}

inline uint32_t GetLong(const uint8_t* p) {
  return uint32_t(GetWord(p)) | uint32_t(GetWord(p + 2)) << 16;
}
