// Screen files and printed pages.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "machine/host/png_file.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/support/picture.h"

namespace gfx_test {
namespace {

namespace fs = std::filesystem;

// A PNG of any colour type and depth; `rows` already packed as libpng expects them.
bool WritePng(std::FILE* f, int width, int height, int colourType, int depth,
              std::vector<std::vector<uint8_t>> rows, const std::vector<png_color>& palette,
              bool interlaced) {
  std::vector<png_bytep> pointers;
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
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WritePng(const std::string& path, int width, int height, int colourType, int depth,
              const std::vector<std::vector<uint8_t>>& rows,
              const std::vector<png_color>& palette = {}, bool interlaced = false) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool written = WritePng(f, width, height, colourType, depth, rows, palette, interlaced);
  return std::fclose(f) == 0 && written;
}

struct Files : ::testing::Test {
  void SetUp() override {
    dir = support::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  uint16_t LoadScreen(Pc& p, const std::string& path) {
    p.PokeString(kNameAt, path);
    return p.Call(util::kLoadScreen, 0, 0, 0, Far(kNameAt).offset, 0, 0, Far(kNameAt).segment);
  }
  std::string dir;
};

// The 16 colours of the colour displays, as an RGB row.
std::vector<uint8_t> RgbiRow() {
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
    const uint32_t rgb = pc::gfx::PaletteRgb(p.m->gfx->display(), uint8_t(c));
    palette.push_back({png_byte(rgb >> 16), png_byte(rgb >> 8), png_byte(rgb)});
  }
  for (const auto& [width, height] : {std::pair{1, 1}, {9, 1}, {1, 9}, {2, 2}, {13, 11}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    auto rows = std::vector<std::vector<uint8_t>>(std::size_t(height),
                                                  std::vector<uint8_t>(std::size_t(width)));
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
  const std::vector<png_color> palette = {
      {0, 0, 0}, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}, {0xFF, 0xFF, 0xFF}};
  // Two bits a pixel: 0 1 2 3 / 3 2 1 0.
  ASSERT_TRUE(WritePng(path, 4, 2, PNG_COLOR_TYPE_PALETTE, 2, {{0x1B}, {0xE4}}, palette));
  Pc p(3, Numbering::Utility);
  p.Call(util::kSetPages, 0, 1);
  EXPECT_EQ(LoadScreen(p, path), 0);
  const std::vector<uint8_t> expected = {0, 14, 1, 15, 15, 1, 14, 0};
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(p.Page(1)[std::size_t((i / 4) * 640 + i % 4)], expected[std::size_t(i)]);
  EXPECT_EQ(p.Page(0), std::vector<uint8_t>(640 * 350, 0)) << "the shown page is left alone";
}

TEST_F(Files, PictureLargerThanTheScreenIsCut) {
  const std::string path = dir + "/large.png";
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
  for (std::size_t i = 40; i < damaged.size() - 20; i += 7) damaged[i] = char(damaged[i] ^ 0x5A);
  std::vector<char> huge = bytes;  // width 0x7FFFFFFF in the header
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
  const std::vector<uint8_t> before = p.Drawn();
  for (const std::string& path : paths) {
    EXPECT_NE(LoadScreen(p, path), 0) << path;
    EXPECT_EQ(p.Drawn(), before) << path;
  }
}

// A chunk as a PNG file holds it: length, type, data, checksum.
std::vector<char> Chunk(const char* type, const std::string& data, uint32_t length) {
  std::vector<char> out;
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(length >> shift));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char(crc >> shift));
  return out;
}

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
    std::vector<uint8_t> out(deflateBound(&z, size) + 64);
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = size;
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    EXPECT_NE(deflate(&z, flush), Z_STREAM_ERROR);
    out.resize(std::size_t(z.next_out - out.data()));  // what deflate wrote
    return out;
  };
  const std::vector<uint8_t> head = compress(Z_FULL_FLUSH, kMiB);  // the header, the rows
  const std::vector<uint8_t> segment = compress(Z_FULL_FLUSH, kMiB);
  std::vector<uint8_t> tail = compress(Z_FINISH, 0);
  deflateEnd(&z);
  // The stream's checksum, over every byte it stands for.
  const uLong oneMiB = adler32(adler32(0, nullptr, 0), zeros.data(), kMiB);
  uLong sum = oneMiB;
  for (int i = 0; i < kExtraMiB; ++i) sum = adler32_combine(sum, oneMiB, kMiB);
  for (int k = 0; k < 4; ++k) tail[tail.size() - 4 + std::size_t(k)] = uint8_t(sum >> (24 - 8 * k));

  // 640 x 350 in palette colour 0, which is white: every row a filter byte and 640 zeros.
  std::string data(head.begin(), head.end());
  for (int i = 0; i < kExtraMiB; ++i) data.append(segment.begin(), segment.end());
  data.append(tail.begin(), tail.end());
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
  EXPECT_LT(seconds, 0.2);
  EXPECT_EQ(std::count(p.Drawn().begin(), p.Drawn().end(), 15), 640 * 350) << "all white";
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
      ASSERT_EQ(first.pixels[std::size_t(y * 1280 + x)], (y < 5 && x < 20) ? 1 : 0)
          << x << "," << y;
    }
  }
  const support::Picture second = support::ReadPicture(dir + "/PAGE0003.PNG");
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
      const auto shows = [&](int r) {
        for (int x = 0; x < page.width; ++x) {
          if (page.pixels[std::size_t(y) * page.width + x] != screen[std::size_t(r) * w + x / sx])
            return false;
        }
        return true;
      };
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
  EXPECT_FALSE(fs::exists(dir + "/no"));
}

}  // namespace
}  // namespace gfx_test
