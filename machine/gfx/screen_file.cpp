#include "machine/gfx/screen_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "machine/host/host_files.h"

namespace pc::gfx {

namespace {

// A bad file is answered by LoadScreen's result; libpng's own messages would only clutter the
// program's terminal.
void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

constexpr std::size_t kSignatureBytes = 8;
constexpr std::size_t kChunkHeadBytes = 8;  // length and type
constexpr std::size_t kChunkCrcBytes = 4;
constexpr uint32_t kLargestChunkLength = 0x7FFFFFFF;
constexpr std::size_t kPieceBytes = 64 * 1024;

uint32_t Big32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBig32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v >> 24);
  p[1] = uint8_t(v >> 16);
  p[2] = uint8_t(v >> 8);
  p[3] = uint8_t(v);
}

// A picture's pixels as the file holds them, and what turns them into 8-bit RGBA the way
// libpng's own transformations would (palette and transparency expanded, small grey depths
// scaled to 8 bits, 16 bits cut to their high byte, grey made RGB, opaque alpha added). libpng
// hands over every row untransformed: only the few rows and columns that are kept are turned.
struct PixelFormat {
  int colourType = 0;
  int depth = 8;      // bits a sample
  int pixelBits = 8;  // bits a pixel
  // The palette as RGBA: black past its end (as libpng's own, made 256 long), opaque past the
  // transparency chunk's entries.
  uint8_t palette[256][4] = {};
  // Grey or RGB: the transparency chunk's colour, taken to the samples' depth as libpng takes
  // it; pixels of that colour are transparent.
  bool keyed = false;
  unsigned key[3] = {};
};

PixelFormat FormatOf(png_structp png, png_infop info) {
  PixelFormat f;
  f.colourType = png_get_color_type(png, info);
  f.depth = png_get_bit_depth(png, info);
  f.pixelBits = f.depth * png_get_channels(png, info);
  png_bytep alpha = nullptr;
  int alphas = 0;
  png_color_16p colour = nullptr;
  const bool transparency = png_get_tRNS(png, info, &alpha, &alphas, &colour) != 0 && alphas > 0;
  if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int colours = 0;
    png_get_PLTE(png, info, &palette, &colours);
    for (int i = 0; i < 256; ++i) {
      if (i < colours) {
        f.palette[i][0] = palette[i].red;
        f.palette[i][1] = palette[i].green;
        f.palette[i][2] = palette[i].blue;
      }
      f.palette[i][3] = transparency && alpha != nullptr && i < alphas ? alpha[i] : 0xFF;
    }
  } else if (transparency && colour != nullptr && (f.colourType & PNG_COLOR_MASK_ALPHA) == 0) {
    const unsigned mask = f.depth == 16 ? 0xFFFF : (1u << f.depth) - 1;
    f.keyed = true;
    f.key[0] = (f.colourType == PNG_COLOR_TYPE_GRAY ? colour->gray : colour->red) & mask;
    f.key[1] = colour->green & mask;
    f.key[2] = colour->blue & mask;
  }
  return f;
}

// Sample `i` of a row whose first pixel begins `firstBit` bits into `row`, at its full depth.
unsigned Sample(const PixelFormat& f, const uint8_t* row, std::size_t firstBit, std::size_t i) {
  const std::size_t bit = firstBit + i * std::size_t(f.depth);
  const uint8_t* p = row + bit / 8;
  if (f.depth == 16) return unsigned(p[0]) << 8 | p[1];
  if (f.depth == 8) return p[0];
  return unsigned(p[0] >> (8 - f.depth - int(bit % 8))) & ((1u << f.depth) - 1);
}

// `count` pixels of a row, from the one that begins `firstBit` bits into `row`, as RGBA.
void ToRgba(const PixelFormat& f, const uint8_t* row, std::size_t firstBit, int count,
            uint8_t* out) {
  const int channels = f.pixelBits / f.depth;
  // A sample at 8 bits: scaled up from a small grey depth, or its high byte from 16.
  const auto eight = [&](unsigned v) {
    return uint8_t(f.depth == 16 ? v >> 8 : v * 255 / ((1u << f.depth) - 1));
  };
  for (int x = 0; x < count; ++x, out += 4) {
    unsigned v[4] = {};
    for (int c = 0; c < channels; ++c)
      v[c] = Sample(f, row, firstBit, std::size_t(x * channels + c));
    switch (f.colourType) {
      case PNG_COLOR_TYPE_PALETTE:
        std::memcpy(out, f.palette[v[0]], 4);
        break;
      case PNG_COLOR_TYPE_GRAY:
        out[0] = out[1] = out[2] = eight(v[0]);
        out[3] = f.keyed && v[0] == f.key[0] ? 0 : 0xFF;
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        out[0] = out[1] = out[2] = eight(v[0]);
        out[3] = eight(v[1]);
        break;
      case PNG_COLOR_TYPE_RGB:
        for (int c = 0; c < 3; ++c) out[c] = eight(v[c]);
        out[3] = f.keyed && v[0] == f.key[0] && v[1] == f.key[1] && v[2] == f.key[2] ? 0 : 0xFF;
        break;
      default:  // RGB and alpha
        for (int c = 0; c < 4; ++c) out[c] = eight(v[c]);
        break;
    }
  }
}

// The decoder's state between libpng's calls back.
struct Decoding {
  ScreenPicture* picture = nullptr;
  Rect wanted;
  PixelFormat format;
  // The kept rows as the file holds them: the bytes from the one of the first kept pixel to the
  // one of the last, row by row, turned into RGBA once they are all in.
  std::vector<uint8_t> kept;
  std::size_t keptFrom = 0;   // where in a whole row the kept bytes begin
  std::size_t keptBytes = 0;  // kept bytes a row
  std::vector<uint8_t> row;   // a whole row, where the passes of an interlaced picture meet
  bool interlaced = false;
  int lastPass = 0;   // the pass whose last row completes the picture
  bool done = false;  // every row is in: nothing more is fed to libpng
};

void HaveInfo(png_structp png, png_infop info) {
  auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
  // Interlaced pictures come row by row once per pass, every row in every pass.
  d.lastPass = png_set_interlace_handling(png) - 1;
  d.interlaced = d.lastPass > 0;
  png_read_update_info(png, info);
  d.format = FormatOf(png, info);
  ScreenPicture& p = *d.picture;
  p.width = int(png_get_image_width(png, info));
  p.height = int(png_get_image_height(png, info));
  const std::size_t bits = std::size_t(d.format.pixelBits);
  const std::size_t rowBytes = (std::size_t(p.width) * bits + 7) / 8;
  if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "unexpected layout");
  p.kept = Intersect(d.wanted, Rect{0, 0, p.width - 1, p.height - 1});
  if (p.kept.empty()) return;
  d.keptFrom = std::size_t(p.kept.left) * bits / 8;
  d.keptBytes = (std::size_t(p.kept.right + 1) * bits + 7) / 8 - d.keptFrom;
  d.kept.assign(d.keptBytes * std::size_t(p.kept.bottom - p.kept.top + 1), 0);
  if (d.interlaced) d.row.assign(rowBytes, 0);
}

void HaveRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
  auto& d = *static_cast<Decoding*>(png_get_progressive_ptr(png));
  ScreenPicture& p = *d.picture;
  if (number >= png_uint_32(p.height)) return;
  d.done = pass == d.lastPass && number + 1 == png_uint_32(p.height);
  const int y = int(number);
  if (row == nullptr || p.kept.empty() || y < p.kept.top || y > p.kept.bottom) return;
  uint8_t* kept = d.kept.data() + std::size_t(y - p.kept.top) * d.keptBytes;
  if (!d.interlaced) {
    std::memcpy(kept, row + d.keptFrom, d.keptBytes);
    return;
  }
  // A pass sets some pixels of the row and leaves the others as they were: the kept ones are
  // put back in a whole row for libpng to combine with, and taken out again.
  std::memcpy(d.row.data() + d.keptFrom, kept, d.keptBytes);
  png_progressive_combine_row(png, d.row.data(), row);
  std::memcpy(kept, d.row.data() + d.keptFrom, d.keptBytes);
}

// The kept rows, all in, as RGBA.
void KeptAsRgba(const Decoding& d, ScreenPicture& p) {
  const int keptWidth = p.kept.right - p.kept.left + 1;
  const std::size_t firstBit =
      std::size_t(p.kept.left) * std::size_t(d.format.pixelBits) - d.keptFrom * 8;
  p.rgba.assign(std::size_t(keptWidth) * std::size_t(p.kept.bottom - p.kept.top + 1) * 4, 0);
  for (int y = 0; y <= p.kept.bottom - p.kept.top; ++y) {
    ToRgba(d.format, d.kept.data() + std::size_t(y) * d.keptBytes, firstBit, keptWidth,
           p.rgba.data() + std::size_t(y) * std::size_t(keptWidth) * 4);
  }
}

// Where the file is read and what it is handed to. Lives under libpng's setjmp: it holds
// nothing that needs destroying.
struct Feeder {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  const Decoding* d = nullptr;
  uint8_t* piece = nullptr;  // kPieceBytes
  uint64_t at = 0;           // bytes of the file read or passed over

  // The file is handed over in pieces of kPieceBytes, and once the last row is in, no further
  // than the end of the piece it came in: what follows the picture's rows (compressed data
  // that may stand for gigabytes of zeros) is never read, let alone inflated.
  bool Finished() const { return d->done && at % kPieceBytes == 0; }
  bool PieceEndsWithin(uint64_t bytes) const { return kPieceBytes - at % kPieceBytes < bytes; }
};

// Reads `bytes` of the file and hands them to libpng.
bool Pass(Feeder& f, uint64_t bytes) {
  while (bytes > 0 && !f.Finished()) {
    const uint64_t toPieceEnd = kPieceBytes - f.at % kPieceBytes;
    const std::size_t got =
        std::fread(f.piece, 1, std::size_t(std::min(bytes, toPieceEnd)), f.file);
    if (got == 0) return false;
    png_process_data(f.png, f.info, f.piece, got);
    f.at += got;
    bytes -= got;
  }
  return true;
}

// Passes over `bytes` of the file unread; a file that ends sooner is found so at the next read.
bool Skip(Feeder& f, uint64_t bytes) {
  constexpr uint64_t kStep = 1u << 30;  // within a 32-bit long
  for (uint64_t left = bytes; left > 0; left -= std::min(left, kStep)) {
    if (std::fseek(f.file, long(std::min(left, kStep)), SEEK_CUR) != 0) return false;
  }
  f.at += bytes;
  return true;
}

// Reads `bytes` of the file into the checksum `crc` only.
bool Checksum(Feeder& f, uint64_t bytes, uLong& crc) {
  while (bytes > 0) {
    const std::size_t got =
        std::fread(f.piece, 1, std::size_t(std::min<uint64_t>(bytes, kPieceBytes)), f.file);
    if (got == 0) return false;
    crc = crc32(crc, f.piece, uInt(got));
    f.at += got;
    bytes -= got;
  }
  return true;
}

// Hands the file to libpng chunk by chunk until the last row is in; picture data goes through
// piece by piece, never gathered whole. A chunk over kLargestPassedChunk that is no picture
// data is not handed over as it stands, for libpng would gather it whole in a buffer grown
// piece by piece. libpng gets a stand-in of the same type where it stood (so a chunk between
// two pieces of picture data still breaks the picture) that it treats as it would the chunk:
// an ancillary chunk is passed over in the file and stands in empty (libpng reads no
// ancillary chunk but transparency, which that large is invalid as an empty one is); a
// critical one, whose checksum libpng would test, is read and tested here and stands in as
// one byte (a header, palette or end that large is invalid as one byte is; an unknown
// critical chunk is refused at any size).
void Feed(Feeder& f) {
  if (!Pass(f, kSignatureBytes)) return;
  for (bool first = true; !f.Finished(); first = false) {
    uint8_t head[kChunkHeadBytes + 1 + kChunkCrcBytes] = {};
    if (f.d->done && f.PieceEndsWithin(kChunkHeadBytes)) return;
    if (std::fread(head, 1, kChunkHeadBytes, f.file) != kChunkHeadBytes) return;
    f.at += kChunkHeadBytes;
    const uint32_t length = Big32(head);
    const uint8_t* type = head + 4;
    // The header must be the first chunk. Chunks that libpng skips are not checked for their
    // place, so without this a file could start with any chunk and be taken.
    if (first && std::memcmp(type, "IHDR", 4) != 0) return;
    // A length out of range is libpng's to refuse, as it refuses it.
    if (length <= kLargestPassedChunk || length > kLargestChunkLength ||
        std::memcmp(type, "IDAT", 4) == 0) {
      png_process_data(f.png, f.info, head, kChunkHeadBytes);
      if (!Pass(f, uint64_t(length) + kChunkCrcBytes)) return;
      continue;
    }
    if (f.d->done && f.PieceEndsWithin(uint64_t(length) + kChunkCrcBytes)) {
      png_process_data(f.png, f.info, head, kChunkHeadBytes);  // the rest lies past the piece
      return;
    }
    uint32_t standIn = 0;
    bool checksumRight = true;
    if ((type[0] & 0x20) != 0) {  // ancillary
      if (!Skip(f, uint64_t(length) + kChunkCrcBytes)) return;
    } else {
      uLong crc = crc32(0, type, 4);
      uint8_t stored[kChunkCrcBytes] = {};
      if (!Checksum(f, length, crc)) return;
      if (std::fread(stored, 1, kChunkCrcBytes, f.file) != kChunkCrcBytes) return;
      f.at += kChunkCrcBytes;
      checksumRight = Big32(stored) == uint32_t(crc);
      standIn = 1;
    }
    // The stand-in's checksum is right when the chunk's was.
    PutBig32(head, standIn);
    PutBig32(head + kChunkHeadBytes + standIn,
             uint32_t(crc32(0, type, 4 + standIn)) ^ (checksumRight ? 0u : 1u));
    png_process_data(f.png, f.info, head, kChunkHeadBytes + standIn + kChunkCrcBytes);
  }
}

// The display's colours, looked up once for a whole picture.
struct Colours {
  int count = 0;
  uint32_t rgb[16] = {};
};

Colours ColoursOf(const DisplayInfo& d) {
  Colours c;
  c.count = std::min(d.colours, 16);
  for (int i = 0; i < c.count; ++i) c.rgb[i] = PaletteRgb(d, uint8_t(i));
  return c;
}

uint8_t Nearest(const Colours& colours, uint8_t r, uint8_t g, uint8_t b) {
  if (colours.count == 2) return (299 * r + 587 * g + 114 * b) >= 128 * 1000 ? 1 : 0;
  int best = 0;
  int bestDistance = -1;
  for (int c = 0; c < colours.count; ++c) {
    const uint32_t rgb = colours.rgb[c];
    const int dr = int(rgb >> 16 & 0xFF) - r;
    const int dg = int(rgb >> 8 & 0xFF) - g;
    const int db = int(rgb & 0xFF) - b;
    const int distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = c;
      bestDistance = distance;
    }
  }
  return uint8_t(best);
}

// The nearest colours of the RGB values met so far, as many as fit: pictures repeat their
// colours, a palette picture has at most 256.
class NearestCache {
 public:
  explicit NearestCache(const DisplayInfo& d) : colours_(ColoursOf(d)) {}
  uint8_t Of(uint32_t rgb) {
    const std::size_t slot = (rgb * 2654435761u) >> (32 - kSlotBits);
    if (rgb_[slot] != rgb) {
      rgb_[slot] = rgb;
      colour_[slot] = Nearest(colours_, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb));
    }
    return colour_[slot];
  }

 private:
  static constexpr int kSlotBits = 12;
  static constexpr uint32_t kNone = 0xFFFFFFFF;  // no 24-bit colour
  Colours colours_;
  std::vector<uint32_t> rgb_ = std::vector<uint32_t>(std::size_t(1) << kSlotBits, kNone);
  std::vector<uint8_t> colour_ = std::vector<uint8_t>(std::size_t(1) << kSlotBits, 0);
};

}  // namespace

bool ReadScreenPicture(std::FILE* file, const Rect& wanted, ScreenPicture& picture,
                       std::string& error) {
  picture = ScreenPicture{};
  Decoding d;
  d.picture = &picture;
  d.wanted = wanted;
  std::vector<uint8_t> piece(kPieceBytes);
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    picture = ScreenPicture{};
    error = "not a readable PNG picture";
    return false;
  }
  png_set_user_limits(png, kMaxScreenFileSide, kMaxScreenFileSide);
  // Every piece of picture data is checked against its chunk's checksum, which covers the
  // compressed bytes; zlib's own check of the inflated bytes adds nothing to that but the time
  // to sum them all (6 to 8 % of the decode), and it comes only at the end of the data, where
  // libpng takes a mismatch after the last row as a warning anyway.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  // Only the chunks of the picture itself are read; the others are skipped unread.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_progressive_read_fn(png, &d, HaveInfo, HaveRow, nullptr);
  Feeder feeder{file, png, info, &d, piece.data()};
  Feed(feeder);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!d.done) {
    picture = ScreenPicture{};
    error = "not a readable PNG picture";
    return false;
  }
  if (!picture.kept.empty()) KeptAsRgba(d, picture);
  return true;
}

uint8_t NearestColour(const DisplayInfo& d, uint8_t r, uint8_t g, uint8_t b) {
  return Nearest(ColoursOf(d), r, g, b);
}

bool LoadScreenFile(const std::string& hostPath, const DisplayInfo& d, const Canvas& canvas,
                    std::string& error) {
  HostFile file;
  if (OpenRegularFile(hostPath, file) != 0) {
    error = "cannot open the file, or it is no file";
    return false;
  }
  // Decoded whole before anything is drawn, so a file that breaks off half way leaves the page
  // as it was; only what lands on the canvas is kept.
  ScreenPicture picture;
  if (!ReadScreenPicture(file.get(), canvas.clip, picture, error)) return false;
  const Rect& kept = picture.kept;
  if (kept.empty()) return true;
  const std::size_t keptWidth = std::size_t(kept.right - kept.left + 1);
  NearestCache nearest(d);
  for (int y = kept.top; y <= kept.bottom; ++y) {
    const uint8_t* in = picture.rgba.data() + std::size_t(y - kept.top) * keptWidth * 4;
    uint8_t* out = canvas.Row(y) + kept.left;
    for (std::size_t x = 0; x < keptWidth; ++x) {
      const uint8_t* p = in + x * 4;
      // Transparent parts show black, as on a page cleared before loading.
      const unsigned a = p[3];
      out[x] = nearest.Of(uint32_t(p[0] * a / 255) << 16 | uint32_t(p[1] * a / 255) << 8 |
                          uint32_t(p[2] * a / 255));
    }
  }
  return true;
}

}  // namespace pc::gfx
