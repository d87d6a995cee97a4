// Screen files and printed pages.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "machine/gfx/screen_file.h"
#include "machine/host/png_file.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/picture.h"

namespace gfx_test {
namespace {

namespace fs = std::filesystem;

// A transparency chunk: the alpha of the first palette entries, or one grey or RGB colour.
struct Transparency {
  std::vector<png_byte> alphas;
  png_color_16 colour{};
};

// A PNG of any colour type and depth; `rows` already packed as libpng expects them.
bool WritePng(std::FILE* f, int width, int height, int colourType, int depth,
              std::vector<std::vector<uint8_t>> rows, const std::vector<png_color>& palette,
              bool interlaced, const Transparency* transparency = nullptr) {
  std::vector<png_bytep> pointers;
  pointers.reserve(rows.size());
  for (auto& row : rows) pointers.push_back(row.data());
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  if (transparency != nullptr && colourType == PNG_COLOR_TYPE_PALETTE) {
    png_set_tRNS(png, info, transparency->alphas.data(), int(transparency->alphas.size()), nullptr);
  } else if (transparency != nullptr) {
    png_set_tRNS(png, info, nullptr, 1, &transparency->colour);
  }
  // Palette indices past the palette's end are what a reader must take too.
  png_set_benign_errors(png, 1);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string& path, int width, int height, int colourType, int depth,
              const std::vector<std::vector<uint8_t>>& rows,
              const std::vector<png_color>& palette = {}, bool interlaced = false,
              const Transparency* transparency = nullptr) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written =
      WritePng(f, width, height, colourType, depth, rows, palette, interlaced, transparency);
  return std::fclose(f) == 0 && written;
}

struct Files : ::testing::Test {
  void SetUp() override {
    dir = support::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  uint16_t LoadScreen(Pc& p, const std::string& path) {
    // The path is placed in the machine's memory and passed by offset and segment. The tests take
    // 0 as loaded and anything else as failure.
    p.PokeString(kNameAt, path);
    return p.Call(util::kLoadScreen, 0, 0, 0, Far(kNameAt).offset, 0, 0, Far(kNameAt).segment);
  }
  std::string dir;
};

// The 16 colours of the colour displays, as an RGB row.
std::vector<uint8_t> RgbiRow() {
  // The order matters: the place of a colour in this table is the index the test expects back.
  // Index 6 is brown, 0xAA5500, not the dark yellow 0xAAAA00 that the pattern of the others
  // suggests.
  const uint32_t rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                            0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                            0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  std::vector<uint8_t> row;
  for (uint32_t c : rgb) row.insert(row.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
  return row;
}

TEST_F(Files, TrueColourPictureTakesTheNearestDisplayColours) {
  const std::string path = dir + "/rgbi.png";
  std::vector<uint8_t> near = RgbiRow();
  // Each channel moves 20 towards the middle: 0 to 20, 85 to 105, 170 to 150 and 255 to 235. The
  // levels are 85 apart, so each stays far closer to its own level than to the next.
  for (std::size_t i = 0; i < near.size(); ++i)
    near[i] = uint8_t(near[i] > 128 ? near[i] - 20 : near[i] + 20);
  ASSERT_TRUE(WritePng(path, 16, 2, PNG_COLOR_TYPE_RGB, 8, {RgbiRow(), near}));
  Pc p(3, Numbering::Utility);
  p.Noise();
  EXPECT_EQ(LoadScreen(p, path), 0);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(p.At(x, 0), x);
    EXPECT_EQ(p.At(x, 1), x) << "colour a little off still finds its index";
  }
}

TEST_F(Files, EveryEncodingOfOnePictureGivesTheSameColours) {
  // Black, white, light red and blue.
  const std::vector<png_color> palette = {{0, 0, 0}, {255, 255, 255}, {255, 85, 85}, {0, 0, 170}};
  using Rows = std::vector<std::vector<uint8_t>>;
  const Rows rgb = {{0, 0, 0, 255, 255, 255, 255, 85, 85, 0, 0, 170}};
  // The rows hold the same four pixels in each encoding. At 16 bits each byte is doubled, 85
  // becoming 0x5555; four-bit indices pack as 0x01, 0x23, and two-bit ones as 0x1B, binary 00 01
  // 10 11, leftmost pixel in the high bits.
  const struct {
    const char* name;
    int type, depth;
    Rows rows;
    bool withPalette = false, interlaced = false;
  } encodings[] = {
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, rgb},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8,
       Rows{{0, 0, 0, 255, 255, 255, 255, 255, 255, 85, 85, 255, 0, 0, 170, 255}}},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16,
       Rows{{0,   0,   0,  0,  0,  0,  255, 255, 255, 255, 255, 255,
             255, 255, 85, 85, 85, 85, 0,   0,   0,   0,   170, 170}}},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, Rows{{0, 1, 2, 3}}, true},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, Rows{{0x01, 0x23}}, true},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, Rows{{0x1B}}, true},
      {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, rgb, false, true},
  };
  for (const auto& e : encodings) {
    const std::string path = dir + "/picture.png";
    ASSERT_TRUE(WritePng(path, 4, 1, e.type, e.depth, e.rows,
                         e.withPalette ? palette : std::vector<png_color>{}, e.interlaced))
        << e.name;
    Pc p(3, Numbering::Utility);
    ASSERT_EQ(LoadScreen(p, path), 0) << e.name;
    // Black, white, light red and blue are display colours 0, 15, 12 and 1. The fifth value is the
    // pixel just right of the picture, which has to be 0.
    EXPECT_EQ(std::vector<uint8_t>(p.Drawn().begin(), p.Drawn().begin() + 5),
              (std::vector<uint8_t>{0, 15, 12, 1, 0}))
        << e.name;
  }
}

// Interlaced pictures arrive in seven passes; every size, down to a single pixel, is read
// whole and lands as the same picture stored plainly would.
TEST_F(Files, InterlacedPicturesOfEverySizeAreReadWhole) {
  Pc p(3, Numbering::Utility);
  std::vector<png_color> palette;
  for (int c = 0; c < 16; ++c) {
    // Taking the palette from the display itself makes stored index c come back as colour c, so
    // the file's values can be compared with the screen directly.
    const uint32_t rgb = pc::gfx::PaletteRgb(p.m->gfx->display(), uint8_t(c));
    palette.push_back({png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
  }
  // Narrow pictures leave some of the seven passes empty: 1 x 1 has its pixel in the first pass, 9
  // x 1 uses passes 1, 2, 4 and 6, and 1 x 9 uses passes 1, 3, 5 and 7.
  for (const auto& [width, height] : {std::pair{1, 1}, {9, 1}, {1, 9}, {2, 2}, {13, 11}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    auto rows = std::vector<std::vector<uint8_t>>(std::size_t(height),
                                                  std::vector<uint8_t>(std::size_t(width)));
    // Values run from 1 to 15 and skip 0, and neighbours differ along rows and columns, so a lost
    // or misplaced pixel shows. At x 2, y 1: 14 + 3 is 17, 17 % 15 is 2, and the pixel is 3.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        rows[std::size_t(y)][std::size_t(x)] = uint8_t(1 + (x * 7 + y * 3) % 15);
    const std::string path = dir + "/interlaced.png";
    ASSERT_TRUE(WritePng(path, width, height, PNG_COLOR_TYPE_PALETTE, 8, rows, palette, true));
    ASSERT_EQ(LoadScreen(p, path), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(p.At(x, y), rows[std::size_t(y)][std::size_t(x)]) << x << "," << y;
  }
}

TEST_F(Files, TwoColourDisplaysTakeBrightPixelsAsWhite) {
  const std::string path = dir + "/grey.png";
  ASSERT_TRUE(WritePng(path, 4, 1, PNG_COLOR_TYPE_GRAY, 8, {{0, 100, 160, 255}}));
  Pc p(1, Numbering::Utility);
  EXPECT_EQ(LoadScreen(p, path), 0);
  EXPECT_EQ(p.At(0, 0), 0);
  EXPECT_EQ(p.At(1, 0), 0);
  EXPECT_EQ(p.At(2, 0), 1);
  EXPECT_EQ(p.At(3, 0), 1);
}

TEST_F(Files, IndexedPicturesOfSmallDepthLandOnTheDrawingPage) {
  const std::string path = dir + "/indexed.png";
  // The file's indices are not the display's: stored 1 is yellow, display colour 14, stored 2 is
  // blue, colour 1, and stored 3 is white, colour 15. Copying indices unchanged would fail here.
  const std::vector<png_color> palette = {
      {0, 0, 0}, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}, {0xFF, 0xFF, 0xFF}};
  // Two bits a pixel: 0 1 2 3 / 3 2 1 0.
  ASSERT_TRUE(WritePng(path, 4, 2, PNG_COLOR_TYPE_PALETTE, 2, {{0x1B}, {0xE4}}, palette));
  Pc p(3, Numbering::Utility);
  p.Call(util::kSetPages, 0, 1);
  EXPECT_EQ(LoadScreen(p, path), 0);
  const std::vector<uint8_t> expected = {0, 14, 1, 15, 15, 1, 14, 0};
  // i / 4 is the row and i % 4 the column on a page 640 wide: i = 5 is row 1, column 1, place 641,
  // where colour 1 is expected.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(p.Page(1)[std::size_t((i / 4) * 640 + i % 4)], expected[std::size_t(i)]);
  EXPECT_EQ(p.Page(0), std::vector<uint8_t>(640 * 350, 0)) << "the shown page is left alone";
}

TEST_F(Files, PictureLargerThanTheScreenIsCut) {
  const std::string path = dir + "/large.png";
  // The picture is 160 columns and 50 rows larger than the 640 x 350 screen. It is white
  // throughout, so the test checks that loading succeeds and fills the screen, not which part is
  // kept.
  std::vector<std::vector<uint8_t>> rows(400, std::vector<uint8_t>(800, 255));
  ASSERT_TRUE(WritePng(path, 800, 400, PNG_COLOR_TYPE_GRAY, 8, rows));
  Pc p(3, Numbering::Utility);
  EXPECT_EQ(LoadScreen(p, path), 0);
  EXPECT_EQ(p.Drawn(), std::vector<uint8_t>(640 * 350, 15));
}

TEST_F(Files, MissingAndDamagedFilesFailAndLeaveThePage) {
  const std::string good = dir + "/good.png";
  std::vector<std::vector<uint8_t>> rows(50, std::vector<uint8_t>(60 * 3, 0x80));
  ASSERT_TRUE(WritePng(good, 60, 50, PNG_COLOR_TYPE_RGB, 8, rows));
  std::vector<char> bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto variant = [&](const std::string& name, std::vector<char> b) {
    std::ofstream(dir + "/" + name, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    return dir + "/" + name;
  };
  std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
  std::vector<char> damaged = bytes;
  // Every seventh byte from 40 on is changed, except in the last 20. The signature and header,
  // bytes 0 to 32, stay whole, so the damage is met only after the header has been read.
  for (std::size_t i = 40; i < damaged.size() - 20; i += 7) damaged[i] = char(damaged[i] ^ 0x5A);
  std::vector<char> huge = bytes;  // width 0x7FFFFFFF in the header
  // The width stands in bytes 16 to 19, after the 8-byte signature and the chunk's length and
  // type. The header's checksum is not recomputed, so it no longer matches; wide.png is the case
  // with a correct one.
  huge[16] = 0x7F, huge[17] = huge[18] = huge[19] = char(0xFF);
  // A skipped chunk ahead of the header: the header must come first, whatever stands before it.
  std::vector<char> late(bytes.begin(), bytes.begin() + 8);
  const char sbit[] = {0, 0, 0, 3, 's', 'B', 'I', 'T', 8, 8, 8, 0, 0, 0, 0};
  late.insert(late.end(), sbit, sbit + sizeof sbit);
  late.insert(late.end(), bytes.begin() + 8, bytes.end());
  const std::string wide = dir + "/wide.png";  // a valid picture, but absurdly wide
  ASSERT_TRUE(
      WritePng(wide, 100000, 1, PNG_COLOR_TYPE_GRAY, 1, {std::vector<uint8_t>(100000 / 8, 0xFF)}));
  const std::string paths[] = {wide,
                               dir + "/missing.png",
                               variant("cut.png", cut),
                               variant("damaged.png", damaged),
                               variant("text.png", {'h', 'i'}),
                               variant("huge.png", huge),
                               variant("late-header.png", late),
                               variant("empty.png", {}),
                               ""};
  Pc p(3, Numbering::Utility);
  p.Noise();
  // One copy serves all the paths: a load that fails halfway must not have written even part of
  // the page.
  const std::vector<uint8_t> before = p.Drawn();
  for (const std::string& path : paths) {
    EXPECT_NE(LoadScreen(p, path), 0) << path;
    EXPECT_EQ(p.Drawn(), before) << path;
  }
}

// A chunk as a PNG file holds it: length, type, data, checksum.
std::vector<char> Chunk(const char* type, const std::string& data, uint32_t length) {
  // `length` is given apart from `data` so a chunk can claim more bytes than it holds. The
  // checksum covers the type and the data, not the length.
  std::vector<char> out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(length >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(crc >> shift));
  return out;
}

// ru_maxrss is in kilobytes on Linux and is the highest value so far, which never falls. A
// difference of two calls shows only growth past the earlier peak.
long PeakKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(Files, ChunksBesideThePictureAreSkippedUnread) {
  const std::string plain = dir + "/plain.png";
  std::vector<std::vector<uint8_t>> rows(20, std::vector<uint8_t>(30, 0));
  for (int y = 0; y < 20; ++y) rows[std::size_t(y)][std::size_t(y)] = 255;
  ASSERT_TRUE(WritePng(plain, 30, 20, PNG_COLOR_TYPE_GRAY, 8, rows));
  std::vector<char> bytes;
  {
    std::ifstream in(plain, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The IHDR chunk takes 25 bytes: length 4, type 4, data 13, checksum 4. New chunks go in at byte
  // 33.
  constexpr std::ptrdiff_t kAfterHeader = 8 + 25;  // signature, IHDR chunk
  auto withChunk = [&](const std::string& name, const std::vector<char>& chunk, bool cutHere) {
    std::vector<char> b(bytes.begin(), bytes.begin() + kAfterHeader);
    b.insert(b.end(), chunk.begin(), chunk.end());
    if (!cutHere) b.insert(b.end(), bytes.begin() + kAfterHeader, bytes.end());
    std::ofstream(dir + "/" + name, std::ios::binary).write(b.data(), std::streamsize(b.size()));
    return dir + "/" + name;
  };

  // A text chunk does not change the picture.
  Pc p(3, Numbering::Utility);
  p.Noise();
  ASSERT_EQ(LoadScreen(p, plain), 0);
  const std::vector<uint8_t> picture = p.Drawn();
  const std::string comment = std::string("Comment") + '\0' + "drawn by hand";
  p.Noise();
  EXPECT_EQ(
      LoadScreen(p, withChunk("text.png", Chunk("tEXt", comment, uint32_t(comment.size())), false)),
      0);
  EXPECT_EQ(p.Drawn(), picture);

  // A 59-byte file whose compressed text claims 2 GB is refused without libpng allocating
  // (and the system filling) that much.
  for (const char* type : {"zTXt", "tEXt", "iTXt", "sPLT"}) {
    p.Noise();
    const std::vector<uint8_t> before = p.Drawn();
    const long peakBefore = PeakKb();
    // Cut after the chunk, each file has 33 bytes of signature and header and 12 of chunk, 45 in
    // all. The claimed length, 2113983936, is below the format's limit of 2^31 - 1, so the length
    // alone does not make the chunk invalid.
    EXPECT_NE(
        LoadScreen(p, withChunk(std::string(type) + ".png", Chunk(type, "", 0x7E00D5C0u), true)), 0)
        << type;
    EXPECT_EQ(p.Drawn(), before) << type;
    EXPECT_LT(PeakKb() - peakBefore, 64 * 1024) << type << ": peak memory grew";
  }
}

// A 4 MiB screen file whose picture rows are followed, in the same compressed stream, by 4 GiB
// of compressed zeros: the picture is loaded from its own rows, and what follows them is never
// inflated (which took 8 s).
TEST_F(Files, CompressedDataPastThePictureIsNeverInflated) {
  constexpr uInt kMiB = 1u << 20;
  constexpr int kExtraMiB = 4096;
  const std::vector<uint8_t> zeros(kMiB, 0);
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 9), Z_OK);
  // Each full flush ends on a byte boundary with nothing to refer back to, so the output of
  // one MiB of zeros can be repeated as it is.
  const auto compress = [&](int flush, uInt size) {
    // Room beyond deflateBound, which does not count the flush marker, lets one call take all the
    // input and write all the output.
    std::vector<uint8_t> out(deflateBound(&z, size) + 64);
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = size;
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    out.resize(std::size_t(z.next_out - out.data()));  // what deflate wrote
    return out;
  };
  // The zlib header comes out only in this first call, so `segment` from the second has none and
  // can be repeated in mid-stream. The picture needs 350 rows of 641 bytes, 224350 in all, so this
  // first MiB holds every row and zeros beyond them.
  const std::vector<uint8_t> head = compress(Z_FULL_FLUSH, kMiB);  // the header, the rows
  const std::vector<uint8_t> segment = compress(Z_FULL_FLUSH, kMiB);
  std::vector<uint8_t> tail = compress(Z_FINISH, 0);
  deflateEnd(&z);
  // The stream's checksum, over every byte it stands for.
  const uLong oneMiB = adler32(adler32(0, nullptr, 0), zeros.data(), kMiB);
  uLong sum = oneMiB;
  // adler32_combine joins two checksums from their values and the second length, so the 4 GiB need
  // not be gone through. The sum starts with the MiB in `head` and takes one more for each
  // repeated segment.
  for (int i = 0; i < kExtraMiB; ++i) sum = adler32_combine(sum, oneMiB, kMiB);
  // deflate saw only 2 MiB, so its checksum, the last four bytes, is replaced by the one for the
  // whole stream, high byte first.
  for (int k = 0; k < 4; ++k) tail[tail.size() - 4 + std::size_t(k)] = uint8_t(sum >> (24 - 8 * k));

  // 640 x 350 in palette colour 0, which is white: every row a filter byte and 640 zeros.
  std::string data(head.begin(), head.end());
  for (int i = 0; i < kExtraMiB; ++i) data.append(segment.begin(), segment.end());
  data.append(tail.begin(), tail.end());
  // Width 0x280 is 640, height 0x15E is 350; then depth 8, colour type 3 (palette), and zeros for
  // compression, filter and no interlacing.
  const std::string header = {0, 0, 2, char(0x80), 0, 0, 1, 0x5E, 8, 3, 0, 0, 0};
  const std::string palette = {char(0xFF), char(0xFF), char(0xFF), 0, 0, 0};
  std::vector<char> file = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& chunk : {Chunk("IHDR", header, 13), Chunk("PLTE", palette, 6),
                            Chunk("IDAT", data, uint32_t(data.size())), Chunk("IEND", "", 0)})
    file.insert(file.end(), chunk.begin(), chunk.end());
  ASSERT_GT(file.size(), 4u * kMiB);
  ASSERT_LT(file.size(), 5u * kMiB);
  const std::string path = dir + "/bomb.png";
  std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));

  Pc p(3, Numbering::Utility);
  p.Noise();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(LoadScreen(p, path), 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The time is checked because the picture would look the same either way; inflating the rest is
  // what takes long.
  EXPECT_LT(seconds, 0.2);
  EXPECT_EQ(std::count(p.Drawn().begin(), p.Drawn().end(), 15), 640 * 350) << "all white";
}

std::vector<char> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// The chunks of a PNG file after its signature, each whole: length, type, data, checksum.
std::vector<std::vector<char>> ChunksOf(const std::vector<char>& file) {
  std::vector<std::vector<char>> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const auto* p = reinterpret_cast<const uint8_t*>(file.data() + at);
    const std::size_t size = 12 + (std::size_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    chunks.emplace_back(file.begin() + std::ptrdiff_t(at),
                        file.begin() + std::ptrdiff_t(at + size));
    at += size;
  }
  return chunks;
}

std::vector<char> Assemble(const std::vector<std::vector<char>>& chunks) {
  std::vector<char> file = {char(0x89), 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const auto& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  return file;
}

// Rows of pseudo-random bytes, which compress badly: a picture of a few data chunks.
std::vector<std::vector<uint8_t>> RandomRows(int rowBytes, int height, uint32_t seed) {
  auto rows = std::vector<std::vector<uint8_t>>(std::size_t(height),
                                                std::vector<uint8_t>(std::size_t(rowBytes)));
  for (auto& row : rows) {
    for (uint8_t& b : row) {
      seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
      b = uint8_t(seed >> 7);
    }
  }
  return rows;
}

// A file read through a count of the bytes that come out of it.
struct CountedFile {
  std::FILE* file = nullptr;
  std::size_t bytesRead = 0;
};

std::FILE* OpenCounted(const std::string& path, CountedFile& counted) {
  counted.file = std::fopen(path.c_str(), "rb");
  if (counted.file == nullptr) return nullptr;
  cookie_io_functions_t io{};
  io.read = [](void* c, char* buffer, std::size_t size) -> ssize_t {
    auto& k = *static_cast<CountedFile*>(c);
    const std::size_t got = std::fread(buffer, 1, size, k.file);
    k.bytesRead += got;
    return ssize_t(got);
  };
  io.seek = [](void* c, off64_t* offset, int whence) {
    auto& k = *static_cast<CountedFile*>(c);
    if (fseeko(k.file, *offset, whence) != 0) return -1;
    *offset = ftello(k.file);
    return 0;
  };
  io.close = [](void* c) { return std::fclose(static_cast<CountedFile*>(c)->file); };
  return fopencookie(&counted, "rb", io);
}

// A text or private chunk of 64 MiB costs no more than the picture without it: it is passed
// over in the file, never read, let alone gathered in memory (which took 27 s and 136 MB).
// The files are sparse: the chunks' data is a hole in the file.
TEST_F(Files, A64MiBChunkBesideThePictureIsPassedOverUnread) {
  const std::string plain = dir + "/plain.png";
  ASSERT_TRUE(WritePng(plain, 200, 100, PNG_COLOR_TYPE_GRAY, 8, RandomRows(200, 100, 7)));
  const std::vector<std::vector<char>> chunks = ChunksOf(ReadBytes(plain));
  Pc p(3, Numbering::Utility);
  p.Noise();
  ASSERT_EQ(LoadScreen(p, plain), 0);
  const std::vector<uint8_t> picture = p.Drawn();
  constexpr uint32_t kLength = 64u << 20;
  for (const char* type : {"tEXt", "prVt"}) {
    SCOPED_TRACE(type);
    const std::string path = dir + "/" + type + ".png";
    {
      std::ofstream out(path, std::ios::binary);
      const std::vector<char> head = Assemble({chunks[0]});  // signature and header
      out.write(head.data(), std::streamsize(head.size()));
      const char length[] = {char(kLength >> 24), 0, 0, 0};
      out.write(length, 4).write(type, 4);
      out.seekp(kLength + 4, std::ios::cur);  // the data, a hole, and a checksum of no matter
      for (std::size_t i = 1; i < chunks.size(); ++i)
        out.write(chunks[i].data(), std::streamsize(chunks[i].size()));
    }
    ASSERT_GT(fs::file_size(path), std::uintmax_t(kLength));
    p.Noise();
    const long peakBefore = PeakKb();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(LoadScreen(p, path), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_LT(PeakKb() - peakBefore, 20 * 1024) << "peak memory grew";
    EXPECT_EQ(p.Drawn(), picture);

    CountedFile counted;
    std::FILE* file = OpenCounted(path, counted);
    ASSERT_NE(file, nullptr);
    pc::gfx::ScreenPicture read;
    std::string error;
    EXPECT_TRUE(pc::gfx::ReadScreenPicture(file, {0, 0, 639, 349}, read, error)) << error;
    std::fclose(file);
    EXPECT_LT(counted.bytesRead, 1u << 20) << "the chunk's data was read";
  }
}

// A chunk that is no picture data is handed to libpng as it stands up to a size, and past it
// stands in with a chunk of its type that libpng takes the same way: at every size a chunk
// gives the answer it gives at its largest size passed.
TEST_F(Files, ChunksPastTheSizePassedAreTakenAsAtThatSize) {
  const std::string rgbPath = dir + "/rgb.png", palettePath = dir + "/palette.png";
  ASSERT_TRUE(WritePng(rgbPath, 120, 60, PNG_COLOR_TYPE_RGB, 8, RandomRows(360, 60, 3)));
  std::vector<png_color> palette;
  palette.reserve(16);
  for (int c = 0; c < 16; ++c) palette.push_back({png_byte(c * 16), png_byte(255 - c * 16), 0});
  auto indices = RandomRows(300, 120, 5);
  for (auto& row : indices)
    for (uint8_t& b : row) b &= 0x0F;
  ASSERT_TRUE(WritePng(palettePath, 300, 120, PNG_COLOR_TYPE_PALETTE, 8, indices, palette));
  const auto rgb = ChunksOf(ReadBytes(rgbPath));
  const auto indexed = ChunksOf(ReadBytes(palettePath));
  ASSERT_GE(rgb.size(), 4u) << "header, two data chunks or more, end";
  ASSERT_GE(indexed.size(), 5u) << "header, palette, two data chunks or more, end";

  enum Where { kAfterHeader, kBeforeData, kBetweenData, kAfterData };
  const struct Case {
    const char* name;
    const char* type;
    bool indexedPicture;
    Where where;
    bool checksumRight;
    bool taken;  // the picture loads as without the chunk
  } cases[] = {
      {"text", "tEXt", false, kAfterHeader, true, true},
      {"text with a wrong checksum", "tEXt", false, kAfterHeader, false, true},
      {"private chunk", "prVt", true, kAfterHeader, true, true},
      {"private chunk inside the data", "prVt", false, kBetweenData, true, false},
      {"private chunk after the data", "prVt", false, kAfterData, true, true},
      {"transparency for more colours than the palette", "tRNS", true, kBeforeData, true, true},
      {"palette in a true-colour picture", "PLTE", false, kAfterHeader, true, true},
      {"palette in a true-colour picture, wrong checksum", "PLTE", false, kAfterHeader, false,
       false},
      {"second palette", "PLTE", true, kBeforeData, true, false},
      {"unknown critical chunk", "CRIT", false, kAfterHeader, true, false},
  };
  Pc p(3, Numbering::Utility);
  std::vector<uint8_t> pictures[2];
  for (int k = 0; k < 2; ++k) {
    p.Noise();
    ASSERT_EQ(LoadScreen(p, k ? palettePath : rgbPath), 0);
    pictures[k] = p.Drawn();
  }
  constexpr uint32_t kPassed = pc::gfx::kLargestPassedChunk;
  for (const Case& c : cases) {
    for (uint32_t length : {kPassed, kPassed + 1, kPassed + 2, 100000u, 3000000u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes");
      auto chunks = c.indexedPicture ? indexed : rgb;
      std::vector<char> chunk = Chunk(c.type, std::string(length, '\0'), length);
      if (!c.checksumRight) chunk.back() = char(chunk.back() ^ 1);
      const std::size_t firstData = c.indexedPicture ? 2 : 1;  // after the header, the palette
      const std::size_t at = c.where == kAfterHeader   ? 1
                             : c.where == kBeforeData  ? firstData
                             : c.where == kBetweenData ? firstData + 1
                                                       : chunks.size() - 1;
      chunks.insert(chunks.begin() + std::ptrdiff_t(at), chunk);
      const std::string path = dir + "/case.png";
      const std::vector<char> file = Assemble(chunks);
      std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
      p.Noise();
      const std::vector<uint8_t> before = p.Drawn();
      EXPECT_EQ(LoadScreen(p, path) == 0, c.taken);
      EXPECT_EQ(p.Drawn(), c.taken ? pictures[c.indexedPicture] : before);
    }
  }
}

// Every pixel of a picture decoded whole by libpng's plain reader, as 8-bit RGBA.
std::vector<uint8_t> DecodedWhole(const std::string& path, int& width, int& height) {
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return {};
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = int(png_get_image_width(png, info));
  height = int(png_get_image_height(png, info));
  rgba.resize(std::size_t(width) * std::size_t(height) * 4);
  rows.reserve(std::size_t(height));
  for (int y = 0; y < height; ++y) rows.push_back(rgba.data() + std::size_t(y) * width * 4);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return rgba;
}

// Whether the kept area of `picture` holds what those rows and columns of `whole`, the whole
// picture decoded `width` pixels a row, hold.
testing::AssertionResult KeptAreaMatches(const std::vector<uint8_t>& whole, int width,
                                         const pc::gfx::ScreenPicture& picture) {
  const pc::gfx::Rect& k = picture.kept;
  const std::size_t keptBytes = std::size_t(k.right - k.left + 1) * 4;
  const std::size_t expected = keptBytes * std::size_t(k.bottom - k.top + 1);
  if (picture.rgba.size() != expected) {
    return testing::AssertionFailure()
           << "kept " << picture.rgba.size() << " bytes, not " << expected;
  }
  for (int y = k.top; y <= k.bottom; ++y) {
    const auto row = whole.begin() + std::ptrdiff_t((std::size_t(y) * width + k.left) * 4);
    if (!std::equal(row, row + std::ptrdiff_t(keptBytes),
                    picture.rgba.begin() + std::ptrdiff_t((y - k.top) * keptBytes))) {
      return testing::AssertionFailure() << "row " << y << " from " << k.left;
    }
  }
  return testing::AssertionSuccess();
}

// Only the part of a picture inside the wanted rectangle is kept, in every encoding and
// interlaced or not, and it is that part of the whole picture.
TEST_F(Files, OnlyThePartWantedIsKept) {
  const struct {
    const char* name;
    int type, depth, channels;
    bool interlaced;
  } encodings[] = {
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, 3, false},
      {"rgba 16 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4, true},
      {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, 1, true},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, 1, false},
  };
  const struct {
    pc::gfx::Rect wanted, kept;
  } rects[] = {
      {{100, 50, 739, 399}, {100, 50, 739, 399}},  // inside
      {{0, 0, 639, 349}, {0, 0, 639, 349}},
      {{900, 700, 1500, 1500}, {900, 700, 999, 799}},  // over the picture's corner
      {{-5, 3, 4, 3}, {0, 3, 4, 3}},
      {{1000, 0, 1200, 100}, {1, 1, 0, 0}},  // beside it: nothing
      {{7, 9, 6, 20}, {1, 1, 0, 0}},         // empty
  };
  std::vector<png_color> palette;
  palette.reserve(16);
  for (int c = 0; c < 16; ++c) palette.push_back({png_byte(c * 17), png_byte(c * 5), 200});
  for (const auto& e : encodings) {
    const std::string path = dir + "/picture.png";
    const int rowBytes = (1000 * e.depth * e.channels + 7) / 8;
    ASSERT_TRUE(WritePng(path, 1000, 800, e.type, e.depth, RandomRows(rowBytes, 800, 11),
                         e.type == PNG_COLOR_TYPE_PALETTE ? palette : std::vector<png_color>{},
                         e.interlaced))
        << e.name;
    int width = 0, height = 0;
    const std::vector<uint8_t> whole = DecodedWhole(path, width, height);
    ASSERT_EQ(whole.size(), 1000u * 800 * 4) << e.name;
    for (const auto& r : rects) {
      SCOPED_TRACE(std::string(e.name) + ", from " + std::to_string(r.wanted.left) + "," +
                   std::to_string(r.wanted.top));
      std::FILE* file = std::fopen(path.c_str(), "rb");
      ASSERT_NE(file, nullptr);
      pc::gfx::ScreenPicture picture;
      std::string error;
      const bool read = pc::gfx::ReadScreenPicture(file, r.wanted, picture, error);
      std::fclose(file);
      ASSERT_TRUE(read) << error;
      EXPECT_EQ(picture.width, 1000);
      EXPECT_EQ(picture.height, 800);
      const pc::gfx::Rect& k = picture.kept;
      if (r.kept.empty()) {
        EXPECT_TRUE(k.empty());
        EXPECT_TRUE(picture.rgba.empty());
        continue;
      }
      ASSERT_EQ(std::vector<int>({k.left, k.top, k.right, k.bottom}),
                std::vector<int>({r.kept.left, r.kept.top, r.kept.right, r.kept.bottom}));
      ASSERT_TRUE(KeptAreaMatches(whole, width, picture));
    }
  }
}

// The kept pixels are libpng's own RGBA for every colour type and depth a PNG may have, with and
// without transparency, plain and interlaced, wherever in a byte the kept part begins: palette
// indices past the palette (black) and past the transparency entries (opaque), small grey depths
// scaled up, 16 bits cut to 8, a transparent grey or RGB colour taken at the picture's depth.
TEST_F(Files, EveryKindOfPixelIsKeptAsLibpngReadsIt) {
  const struct {
    const char* name;
    int type, depth, channels;
  } kinds[] = {
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, 1},
      {"grey 2", PNG_COLOR_TYPE_GRAY, 2, 1},
      {"grey 4", PNG_COLOR_TYPE_GRAY, 4, 1},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, 1},
      {"grey 16", PNG_COLOR_TYPE_GRAY, 16, 1},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2},
      {"grey and alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, 2},
      {"rgb 8", PNG_COLOR_TYPE_RGB, 8, 3},
      {"rgb 16", PNG_COLOR_TYPE_RGB, 16, 3},
      {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 4},
      {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, 4},
      {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, 1},
      {"palette 2", PNG_COLOR_TYPE_PALETTE, 2, 1},
      {"palette 4", PNG_COLOR_TYPE_PALETTE, 4, 1},
      {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, 1},
  };
  const pc::gfx::Rect wanted[] = {
      {0, 0, 36, 22}, {3, 2, 30, 20}, {5, 7, 5, 7}, {-2, -1, 10, 40}, {33, 0, 99, 0}};
  std::vector<png_color> palette;
  palette.reserve(12);
  for (int c = 0; c < 3; ++c) palette.push_back({png_byte(c * 90), png_byte(200 - c * 60), 77});
  for (int c = 3; c < 12; ++c) palette.push_back({png_byte(c * 20), png_byte(c * 7), png_byte(c)});
  int checked = 0;
  for (const auto& k : kinds) {
    const bool alpha = (k.type & PNG_COLOR_MASK_ALPHA) != 0;
    for (const bool transparent : {false, true}) {
      if (transparent && alpha) continue;  // no transparency chunk beside an alpha channel
      for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(std::string(k.name) + (transparent ? ", transparency" : "") +
                     (interlaced ? ", interlaced" : ""));
        const int rowBytes = (37 * k.depth * k.channels + 7) / 8;
        const auto rows = RandomRows(rowBytes, 23, uint32_t(k.depth * 31 + k.type));
        // The transparent colour is the first pixel's (a small depth's value in the top bits of
        // the byte), so that some pixels have it.
        Transparency t;
        t.alphas = {0, 50, 255, 128, 7};
        const auto first = [&](int c) {
          const uint8_t* p = rows[0].data() + c * k.depth / 8;
          return png_uint_16(k.depth == 16  ? p[0] << 8 | p[1]
                             : k.depth == 8 ? p[0]
                                            : p[0] >> (8 - k.depth));
        };
        t.colour.gray = first(0);
        if (k.type == PNG_COLOR_TYPE_RGB) {
          t.colour.red = first(0);
          t.colour.green = first(1);
          t.colour.blue = first(2);
        }
        const std::string path = dir + "/picture.png";
        // One colour fewer than the depth can name, at most 12, and as many alphas at most.
        std::vector<png_color> colours;
        if (k.type == PNG_COLOR_TYPE_PALETTE) {
          colours.assign(palette.begin(),
                         palette.begin() + std::min<std::ptrdiff_t>(12, (1 << k.depth) - 1));
          t.alphas.resize(std::min(t.alphas.size(), colours.size()));
        }
        ASSERT_TRUE(WritePng(path, 37, 23, k.type, k.depth, rows, colours, interlaced,
                             transparent ? &t : nullptr));
        if (transparent && k.type != PNG_COLOR_TYPE_PALETTE && k.depth < 16) {
          // A bit above the depth in each sample of the colour, which libpng leaves out (and
          // its writer refuses to write).
          std::vector<std::vector<char>> chunks = ChunksOf(ReadBytes(path));
          for (auto& chunk : chunks) {
            if (std::string(chunk.data() + 4, 4) != "tRNS") continue;
            std::string samples(chunk.begin() + 8, chunk.end() - 4);
            for (std::size_t i = 0; i < samples.size(); i += 2)
              samples[i] = char(samples[i] | (k.depth == 8 ? 1 : 0));
            if (k.depth < 8) samples[1] = char(samples[1] | 1 << k.depth);
            chunk = Chunk("tRNS", samples, uint32_t(samples.size()));
          }
          const std::vector<char> file = Assemble(chunks);
          std::ofstream(path, std::ios::binary).write(file.data(), std::streamsize(file.size()));
        }
        int width = 0, height = 0;
        const std::vector<uint8_t> whole = DecodedWhole(path, width, height);
        ASSERT_EQ(whole.size(), 37u * 23 * 4);
        if (transparent && k.type != PNG_COLOR_TYPE_PALETTE) {
          EXPECT_EQ(whole[3], 0) << "the first pixel is transparent";
        }
        for (const pc::gfx::Rect& w : wanted) {
          std::FILE* file = std::fopen(path.c_str(), "rb");
          ASSERT_NE(file, nullptr);
          pc::gfx::ScreenPicture picture;
          std::string error;
          const bool read = pc::gfx::ReadScreenPicture(file, w, picture, error);
          std::fclose(file);
          ASSERT_TRUE(read) << error;
          ASSERT_TRUE(KeptAreaMatches(whole, width, picture));
          checked += picture.kept.bottom - picture.kept.top + 1;
        }
      }
    }
  }
  EXPECT_GT(checked, 1000);
}

// The page shows what the whole picture would show, inside the clip window only, on both
// kinds of display.
TEST_F(Files, AClippedPictureLandsAsTheWholeOneWould) {
  const std::string path = dir + "/picture.png";
  ASSERT_TRUE(
      WritePng(path, 700, 400, PNG_COLOR_TYPE_RGB_ALPHA, 8, RandomRows(2800, 400, 13), {}, true));
  int width = 0, height = 0;
  const std::vector<uint8_t> whole = DecodedWhole(path, width, height);
  ASSERT_EQ(whole.size(), 700u * 400 * 4);
  const pc::gfx::Rect clips[] = {
      {0, 0, 639, 349}, {37, 11, 600, 300}, {5, 0, 5, 349}, {0, 349, 639, 349}, {9, 9, 8, 8}};
  for (int type : {3, 1}) {
    const pc::gfx::DisplayInfo d = pc::gfx::DisplayFor(type);
    for (const pc::gfx::Rect& window : clips) {
      const pc::gfx::Rect clip = Intersect(window, {0, 0, d.width - 1, d.height - 1});
      SCOPED_TRACE("display " + std::to_string(type) + ", clip from " + std::to_string(clip.left) +
                   "," + std::to_string(clip.top));
      std::vector<uint8_t> page(std::size_t(d.width) * std::size_t(d.height), 1);
      std::vector<uint8_t> expected = page;
      for (int y = clip.top; y <= std::min(clip.bottom, 399); ++y) {
        for (int x = clip.left; x <= std::min(clip.right, 699); ++x) {
          const uint8_t* p = &whole[(std::size_t(y) * 700 + std::size_t(x)) * 4];
          expected[std::size_t(y) * std::size_t(d.width) + std::size_t(x)] =
              pc::gfx::NearestColour(d, uint8_t(p[0] * p[3] / 255), uint8_t(p[1] * p[3] / 255),
                                     uint8_t(p[2] * p[3] / 255));
        }
      }
      const pc::gfx::Canvas canvas{page.data(), d.width, d.height, clip};
      std::string error;
      ASSERT_TRUE(pc::gfx::LoadScreenFile(path, d, canvas, error)) << error;
      EXPECT_EQ(page, expected);
    }
  }
}

// A 4096 x 4096 picture, the largest taken, costs a screenful of memory, not the picture's
// 64 MiB; its top left corner lands on the page.
TEST_F(Files, TheLargestPictureTakesLittleMemory) {
  const std::string path = dir + "/large.png";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> row(4096 * 3);
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, f);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, 4096, 4096, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 4096; ++y) {
      for (int x = 0; x < 4096; ++x) {
        const bool white = (x / 8 + y / 8) % 2 == 0;  // squares of 8 pixels
        std::fill_n(&row[std::size_t(x) * 3], 3, uint8_t(white ? 255 : 0));
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    ASSERT_EQ(std::fclose(f), 0);
  }
  Pc p(3, Numbering::Utility);
  p.Noise();
  const long peakBefore = PeakKb();
  ASSERT_EQ(LoadScreen(p, path), 0);
  EXPECT_LT(PeakKb() - peakBefore, 16 * 1024) << "peak memory grew";
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x)
      ASSERT_EQ(p.At(x, y), (x / 8 + y / 8) % 2 == 0 ? 15 : 0) << x << "," << y;
}

TEST_F(Files, EveryPrintedPageIsANewFileAndNoneIsReplaced) {
  const std::string log = dir + "/log.txt";
  { std::ofstream(dir + "/PAGE0001.PNG") << "an earlier page"; }
  Pc p(2, Numbering::Main, dir, log);
  p.Call(kSetPages, 0, 1);
  p.Fill(0, 0, 9, 0, 1);
  p.Call(kPrintPage, 1, 1);
  p.Fill(0, 199, 639, 199, 1);
  p.Call(kPrintPage, 1, 1);
  std::string earlier;
  std::getline(std::ifstream(dir + "/PAGE0001.PNG"), earlier);
  EXPECT_EQ(earlier, "an earlier page");
  ASSERT_TRUE(fs::exists(dir + "/PAGE0002.PNG"));
  ASSERT_TRUE(fs::exists(dir + "/PAGE0003.PNG"));
  // 640 x 200 prints as 1280 x 960: columns doubled, each row 4 or 5 times; the page printed is
  // the drawing page.
  const support::Picture first = support::ReadPicture(dir + "/PAGE0002.PNG");
  ASSERT_EQ(first.width, 1280);
  ASSERT_EQ(first.height, 960);
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      // Ten screen pixels doubled are 20 columns, and screen row 0 is repeated five times, so the
      // mark covers page rows 0 to 4.
      ASSERT_EQ(first.pixels[std::size_t(y * 1280 + x)], (y < 5 && x < 20) ? 1 : 0)
          << x << "," << y;
    }
  }
  const support::Picture second = support::ReadPicture(dir + "/PAGE0003.PNG");
  // Screen row 199 fills the last four page rows, 956 to 959; 955 still belongs to row 198, which
  // is empty.
  EXPECT_EQ(second.pixels[std::size_t(959 * 1280 + 640)], 1);
  EXPECT_EQ(second.pixels[std::size_t(956 * 1280 + 640)], 1);
  EXPECT_EQ(second.pixels[std::size_t(955 * 1280 + 640)], 0);
  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"print " + dir + "/PAGE0002.PNG",
                                             "print " + dir + "/PAGE0003.PNG"}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"PAGE0001.PNG", "PAGE0002.PNG", "PAGE0003.PNG", "log.txt"}))
      << "no temporary file is left";
}

// The page has the 4:3 shape of the screen on every display type. Each screen column is an
// equal block of page columns; each screen row is repeated as often as the others give or take
// one, the longer repeats spread evenly; and the page shows every screen pixel as it is.
TEST_F(Files, PrintedPagesAreFourByThreeAndShowEveryScreenPixel) {
  struct Case {
    int type;
    int width, height;  // of the page
  };
  // A 640 x 350 screen on type 3 gives 1920 / 640 = 3 columns a pixel and 1440 / 350, about 4.11,
  // rows, so its rows repeat four or five times.
  const Case cases[] = {{1, 1440, 1080}, {2, 1280, 960}, {3, 1920, 1440}, {4, 1280, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE("display type " + std::to_string(c.type));
    const std::string out = support::FreshDir("print_shape_" + std::to_string(c.type));
    Pc p(c.type, Numbering::Main, out);
    p.Noise(uint32_t(c.type));
    const std::vector<uint8_t> screen = p.Drawn();
    p.Call(kPrintPage, 1, 1);
    const support::Picture page = support::ReadPicture(out + "/PAGE0001.PNG");
    ASSERT_EQ(page.width, c.width);
    ASSERT_EQ(page.height, c.height);
    EXPECT_NEAR(double(page.width) / page.height / (4.0 / 3.0), 1.0, 0.01);
    const int w = p.width(), h = p.height();
    ASSERT_EQ(page.width % w, 0);
    const int sx = page.width / w;
    // The screen row that each page row shows, found from the pixels: the first row of
    // the page that matches it, going down.
    std::vector<int> repeats(std::size_t(h), 0);
    int row = 0;
    for (int y = 0; y < page.height; ++y) {
      // Compares one page row with screen row r; x / sx maps the page column back, so with sx 3
      // columns 0 to 2 all read screen column 0.
      const auto shows = [&](int r) {
        for (int x = 0; x < page.width; ++x) {
          if (page.pixels[std::size_t(y) * page.width + x] != screen[std::size_t(r) * w + x / sx])
            return false;
        }
        return true;
      };
      // `row` moves on by one at most for each page row, so a screen row left out of the page
      // makes the second check below fail. This can tell screen rows apart only where neighbours
      // differ.
      if (!shows(row)) ++row;
      ASSERT_LT(row, h) << "page row " << y;
      ASSERT_TRUE(shows(row)) << "page row " << y << " is no screen row in its turn";
      ++repeats[std::size_t(row)];
    }
    EXPECT_EQ(row, h - 1) << "every screen row is on the page";
    const auto [fewest, most] = std::minmax_element(repeats.begin(), repeats.end());
    EXPECT_GE(*fewest, 3);
    EXPECT_LE(*most - *fewest, 1);
    // Evenly spread: any run of rows holds its share of page rows, give or take one.
    for (int run : {2, 7, 50}) {
      // On type 2 a screen row averages 960 / 200 = 4.8 page rows, so two rows should take 9.6. A
      // pair of 4 + 5 or 5 + 5 is within 1; 4 + 4 is 1.6 short and fails.
      for (int first = 0; first + run <= h; ++first) {
        int sum = 0;
        for (int r = first; r < first + run; ++r) sum += repeats[std::size_t(r)];
        ASSERT_NEAR(sum, double(run) * page.height / h, 1.0) << "rows " << first << " + " << run;
      }
    }
  }
}

TEST_F(Files, PrintingIntoAMissingFolderFailsQuietly) {
  Pc p(3, Numbering::Main, dir + "/no/such/folder");
  p.Call(kPrintPage, 1, 1);
  // Testing the topmost missing folder shows that printing created no part of the path.
  EXPECT_FALSE(fs::exists(dir + "/no"));
}

}  // namespace
}  // namespace gfx_test
