// Little-endian 16-bit words in bytes: the file formats and the records in PC memory that the
// programs read and write.
#pragma once

#include <cstdint>

inline uint16_t GetWord(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

inline void PutWord(uint8_t* p, uint16_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
}
