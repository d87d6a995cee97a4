/*
 * Writes the definition record and folds a captured image of several planes into a one-plane
 * picture, with every check made before the first byte is written.
 */
#include "formats/picture_file.h"

#include <cstring>

#include "formats/words.h"

void EncodePicDef(const PicDef& def, uint8_t* out) {
  PutWord(out, def.picCount);
  PutWord(out + 2, def.picWidth);
  PutWord(out + 4, def.picHeight);
  PutWord(out + 6, def.picBytes);
  PutWord(out + 8, def.picFileBytes);
}

bool StorePicture(uint8_t* picture, const uint8_t* image, std::size_t imageSize, int planes) {
  if (planes < 1 || imageSize < kPicHeaderSize) return false;
  if (GetWord(image) != kPicWidth - 1 || GetWord(image + 2) != kPicHeight) return false;
  const std::size_t planeRow = kPicRowBytes * std::size_t(planes);
  // With 4 planes a row takes 52 bytes, so the image needs 4 + 52 * 70 = 3644 bytes; a larger
  // imageSize passes too.
  if (kPicHeaderSize + planeRow * kPicHeight > imageSize) return false;
  std::memcpy(picture, image, kPicHeaderSize);
  for (int y = 0; y < kPicHeight; ++y) {
    const uint8_t* row = image + kPicHeaderSize + planeRow * y;
    for (std::size_t i = 0; i < kPicRowBytes; ++i) {
      uint8_t bits = 0;
      for (int p = 0; p < planes; ++p) bits |= row[kPicRowBytes * p + i];
      picture[kPicHeaderSize + kPicRowBytes * y + i] = bits;
    }
  }
  return true;
}
