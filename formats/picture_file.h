// The picture file and its definition file.
//
//   NAME.PIC  32 pictures of 914 bytes, one after another (29248 bytes). Each is the one-plane
//             image (formats/image_layout.h) of a 100 x 70 frame: little-endian words 99 and
//             70, then 70 rows of 13 bytes, leftmost pixel in the most significant bit. The
//             captured area stands in the frame's top-left corner; the rest of the frame is blank.
//   NAME.DEF  five little-endian words: count 32, width 100, height 70, bytes per picture 914,
//             bytes of the picture file 29248.
//
// The functions work on raw blocks, wherever they live (in the emulated PC's memory for the
// capture utility).
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/image_layout.h"

constexpr int kPicCount = 32;
constexpr int kPicWidth = 100;
constexpr int kPicHeight = 70;
constexpr std::size_t kPicHeaderSize = kImageHeaderBytes;
constexpr std::size_t kPicRowBytes = ImageRowBytes(kPicWidth);                 // 13
constexpr std::size_t kPicBytes = kPicHeaderSize + kPicRowBytes * kPicHeight;  // 914
constexpr std::size_t kPicFileBytes = kPicCount * kPicBytes;                   // 29248
constexpr std::size_t kPicDefBytes = 10;

static_assert(kPicBytes == 914 && kPicFileBytes == 29248);
static_assert(kPicBytes == ImageBytes(kPicWidth, kPicHeight, 1));

// The definition record, in the file's order.
struct PicDef {
  uint16_t picCount = kPicCount;
  uint16_t picWidth = kPicWidth;
  uint16_t picHeight = kPicHeight;
  uint16_t picBytes = uint16_t(kPicBytes);
  uint16_t picFileBytes = uint16_t(kPicFileBytes);
};

// Offset of picture `picNo` (1..32) in the picture file.
constexpr std::size_t PictureOffset(int picNo) {
  return kPicBytes * std::size_t(picNo - 1);
}

// The record as the file holds it: kPicDefBytes bytes at `out`.
void EncodePicDef(const PicDef& def, uint8_t* out);

// Puts the kernel's image of a frame into a picture's kPicBytes bytes at `picture`. The image
// has `planes` planes, each row holding plane 0 to plane planes - 1; the picture gets the
// one-plane image in which a pixel is set where its colour is not 0. Refuses, writing nothing,
// an image that is not of a whole frame or whose rows do not fit in `imageSize` bytes. Never
// writes past the picture's kPicBytes bytes.
bool StorePicture(uint8_t* picture, const uint8_t* image, std::size_t imageSize, int planes);
