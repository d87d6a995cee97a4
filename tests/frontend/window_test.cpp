// The real window on a virtual X server: the picture against a headless snapshot of the same
// scene, the pointer over it, clicks and keys as PC codes, pacing, sound, closing, and what
// happens without a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "frontend/window_geometry.h"
#include "machine/exit_status.h"
#include "machine/gfx/display.h"
#include "tests/frontend/window_fixture.h"
#include "tests/support/picture.h"

namespace {

using test::Child;
using test::EnvChanges;
using test::Screenshot;

constexpr int kStartMs = 10'000;

using support::Picture;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "window_" + std::to_string(getpid()) + "_" + name;
}

// The probe's scene as the headless front end snapshots it.
Picture HeadlessScene(int display) {
  const std::string script = TempPath("scene.script"), png = TempPath("scene.png");
  std::ofstream(script) << "snapshot " << png << "\nkey q\n";
  Child c = Child::Start({PC_WINDOW_PROBE, "scene"},
                         {{"PC_SCRIPT", script}, {"PC_DISPLAY", std::to_string(display)}});
  EXPECT_EQ(c.Wait(kStartMs), 0) << c.errors();
  Picture p = support::ReadPicture(png);
  EXPECT_GT(p.width, 0) << png;
  std::remove(script.c_str());
  std::remove(png.c_str());
  return p;
}

pc::gfx::DisplayInfo Display(int type) {
  return pc::gfx::DisplayFor(type);
}

// Every screen pixel, sampled at the centre of the area it covers in the window, against the
// expected picture; the letterbox around the picture is black.
int Mismatches(const Screenshot& shot, const pc::Rect& r, const Picture& expected,
               std::string& first) {
  int bad = 0;
  auto report = [&](const std::string& what) {
    if (bad++ == 0) first = what;
  };
  for (int y = 0; y < expected.height; ++y) {
    const int wy = r.y + int((y + 0.5) * r.h / expected.height);
    for (int x = 0; x < expected.width; ++x) {
      const int wx = r.x + int((x + 0.5) * r.w / expected.width);
      if (shot.At(wx, wy) != expected.Rgb(x, y)) {
        char what[96];
        std::snprintf(what, sizeof what, "pixel (%d, %d) at (%d, %d): %06X, expected %06X", x, y,
                      wx, wy, shot.At(wx, wy), expected.Rgb(x, y));
        report(what);
      }
    }
  }
  for (const auto& [x, y] : {std::pair{0, 0}, {shot.width - 1, shot.height - 1}}) {
    if (!pc::OnPicture(r, x, y) && shot.At(x, y) != 0) report("the letterbox is not black");
  }
  return bad;
}

// Waits until the window shows `expected` (the picture may take a frame to arrive).
int MismatchesWithin(test::XSession& x, Window w, const pc::Rect& r, const Picture& expected,
                     std::string& first, int timeoutMs = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const Screenshot shot = x.Shoot(w);
    int bad = shot.width > 0 ? Mismatches(shot, r, expected, first) : -1;
    if (bad == 0 || std::chrono::steady_clock::now() > end) return bad;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

class WindowTest : public test::XSessionTest {
 protected:
  Child Probe(const std::vector<std::string>& args, int display, const std::string& scale) {
    EnvChanges env = x_.Env();
    env["PC_DISPLAY"] = std::to_string(display);
    env["PC_SCALE"] = scale;
    std::vector<std::string> argv{PC_WINDOW_PROBE};
    argv.insert(argv.end(), args.begin(), args.end());
    return Child::Start(argv, env);
  }

  // Where screen pixel (x, y) lies on the X screen.
  void RootPoint(Window w, const pc::gfx::DisplayInfo& d, int x, int y, int& rx, int& ry) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
    const pc::Rect r = pc::PictureRect({ww, wh});
    rx = wx + r.x + int((x + 0.5) * r.w / d.width);
    ry = wy + r.y + int((y + 0.5) * r.h / d.height);
  }
};

TEST_F(WindowTest, ShowsTheShownPageAtFourThirdsAndClosingEndsWith130) {
  struct Row {
    int display;
    const char* scale;
    int width, height;
  };
  for (const Row row : {Row{3, "1", 640, 480}, Row{2, "1", 640, 480}, Row{1, "1", 720, 540},
                        Row{4, "1.5", 960, 720}}) {
    SCOPED_TRACE("display " + std::to_string(row.display));
    const Picture expected = HeadlessScene(row.display);
    ASSERT_EQ(expected.width, Display(row.display).width);
    Child probe = Probe({"scene"}, row.display, row.scale);
    ASSERT_TRUE(probe.LineStarting("ready", kStartMs)) << probe.errors();
    const Window w = x_.FindWindow("window_probe", kStartMs);
    ASSERT_NE(w, 0u);
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
    EXPECT_EQ(ww, row.width);
    EXPECT_EQ(wh, row.height);
    std::string first;
    EXPECT_EQ(MismatchesWithin(x_, w, pc::PictureRect({ww, wh}), expected, first), 0) << first;

    if (row.display == 3) {
      // Resized to another shape, the picture keeps 4:3 between black bars. (The window stays
      // on the screen, or the screenshot cannot see all of it.)
      for (const pc::Size size : {pc::Size{1000, 500}, pc::Size{700, 900}}) {
        x_.Resize(w, size.w, size.h);
        EXPECT_EQ(MismatchesWithin(x_, w, pc::PictureRect(size), expected, first), 0)
            << size.w << "x" << size.h << ": " << first;
      }
    }

    x_.RequestClose(w);
    EXPECT_EQ(probe.Wait(kStartMs), pc::kExitWindowClosed);
    EXPECT_NE(probe.errors().find("window_probe: the window was closed\n"), std::string::npos)
        << probe.errors();
  }
}

// F10 changes the colour of a two-colour display's lit pixels: every one of them, not only
// the rows drawn since the last picture.
TEST_F(WindowTest, F10TintsEveryLitPixelOfATwoColourDisplay) {
  Picture expected = HeadlessScene(1);
  ASSERT_EQ(expected.palette.size(), 2u);
  Child probe = Probe({"scene"}, 1, "1");
  ASSERT_TRUE(probe.LineStarting("ready", kStartMs)) << probe.errors();
  const Window w = x_.FindWindow("window_probe", kStartMs);
  ASSERT_NE(w, 0u);
  int wx = 0, wy = 0, ww = 0, wh = 0;
  ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
  std::string first;
  ASSERT_EQ(MismatchesWithin(x_, w, pc::PictureRect({ww, wh}), expected, first), 0) << first;
  for (const uint32_t tint : {0xFFB000u, 0x33FF33u, 0xFFFFFFu}) {
    ASSERT_EQ(x_.Xdotool({"key", "F10"}), 0);
    expected.palette[1] = tint;
    EXPECT_EQ(MismatchesWithin(x_, w, pc::PictureRect({ww, wh}), expected, first), 0)
        << std::hex << tint << ": " << first;
  }
  ASSERT_EQ(x_.Xdotool({"key", "q"}), 0);
  EXPECT_EQ(probe.Wait(kStartMs), 0) << probe.errors();
}

TEST_F(WindowTest, ClicksAndKeysArriveAsPcCodes) {
  const pc::gfx::DisplayInfo d = Display(3);
  Child probe = Probe({"scene"}, 3, "2");
  ASSERT_TRUE(probe.LineStarting("ready", kStartMs)) << probe.errors();
  const Window w = x_.FindWindow("window_probe", kStartMs);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(probe.LineStarting("mouse", kStartMs), "mouse 320 175 0") << "the pointer centred";

  struct Click {
    int x, y;
    const char* button;  // X button number
    int bit;             // its state bit in the mouse driver
  };
  for (const Click c : {Click{100, 50, "1", 1}, Click{639, 349, "3", 2}, Click{0, 0, "2", 4}}) {
    int rx = 0, ry = 0;
    RootPoint(w, d, c.x, c.y, rx, ry);
    ASSERT_EQ(x_.Xdotool({"mousemove", std::to_string(rx), std::to_string(ry)}), 0);
    const std::string at = "mouse " + std::to_string(c.x) + " " + std::to_string(c.y) + " ";
    EXPECT_EQ(probe.LineStarting("mouse", kStartMs), at + "0");
    ASSERT_EQ(x_.Xdotool({"click", c.button}), 0);
    // Press and release come in one batch; the press still shows before the release.
    EXPECT_EQ(probe.LineStarting("mouse", kStartMs), at + std::to_string(c.bit));
    EXPECT_EQ(probe.LineStarting("mouse", kStartMs), at + "0");
  }

  struct Typed {
    const char* keys;  // xdotool key names
    int character, scan;
  };
  for (const Typed t :
       {Typed{"a", 'a', 0x1E},       Typed{"shift+a", 'A', 0x1E}, Typed{"5", '5', 0},
        Typed{"space", ' ', 0x39},   Typed{"Return", 13, 0x1C},   Typed{"Escape", 27, 0x01},
        Typed{"BackSpace", 8, 0x0E}, Typed{"Tab", 9, 0x0F},       Typed{"shift+Tab", 0, 15},
        Typed{"Up", 0, 72},          Typed{"Down", 0, 80},        Typed{"Left", 0, 75},
        Typed{"Right", 0, 77},       Typed{"Prior", 0, 73},       Typed{"Next", 0, 81},
        Typed{"Home", 0, 71},        Typed{"alt+x", 0, 0x2D},     Typed{"alt+g", 0, 0x22},
        Typed{"ctrl+c", 3, 0x2E},    Typed{"ctrl+z", 26, 0x2C},   Typed{"eacute", 0x82, 0}}) {
    ASSERT_EQ(x_.Xdotool({"key", t.keys}), 0);
    EXPECT_EQ(probe.LineStarting("key", kStartMs),
              "key " + std::to_string(t.character) + " " + std::to_string(t.scan))
        << t.keys;
  }
  // Quick typing keeps its order, and a letter right after Alt+letter is typed as itself.
  ASSERT_EQ(x_.Xdotool({"key", "alt+h", "h", "i"}), 0);
  for (const char* line : {"key 0 35", "key 104 35", "key 105 23"}) {
    EXPECT_EQ(probe.LineStarting("key", kStartMs), line);
  }

  // Over the black bars beside the picture the pointer stays at the screen's edge.
  x_.Resize(w, 1000, 500);
  struct Bar {
    int x, y;  // in the window, on a bar
    const char* expected;
  };
  for (const Bar b : {Bar{50, 250, "mouse 0 175 0"}, Bar{980, 10, "mouse 639 7 0"}}) {
    int wx = 0, wy = 0, ww = 0, wh = 0;
    ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
    ASSERT_EQ(x_.Xdotool({"mousemove", std::to_string(wx + b.x), std::to_string(wy + b.y)}), 0);
    // (The window's move may have shown the program a position on the way.)
    EXPECT_TRUE(probe.LineStarting(b.expected, kStartMs)) << b.expected;
  }

  ASSERT_EQ(x_.Xdotool({"key", "q"}), 0);
  EXPECT_EQ(probe.Wait(kStartMs), 0) << probe.errors();
}

TEST_F(WindowTest, ThePointerIsDrawnOverThePictureNeverIntoIt) {
  const int kX = 200, kY = 100;
  const pc::gfx::DisplayInfo d = Display(3);
  const Picture scene = HeadlessScene(3);
  Child probe = Probe({"scene", "pointer"}, 3, "1");
  ASSERT_TRUE(probe.LineStarting("ready", kStartMs)) << probe.errors();
  const Window w = x_.FindWindow("window_probe", kStartMs);
  ASSERT_NE(w, 0u);
  ASSERT_EQ(probe.LineStarting("mouse", kStartMs), "mouse 320 175 0") << "the pointer centred";
  int rx = 0, ry = 0;
  RootPoint(w, d, kX, kY, rx, ry);
  ASSERT_EQ(x_.Xdotool({"mousemove", std::to_string(rx), std::to_string(ry)}), 0);
  ASSERT_EQ(probe.LineStarting("mouse " + std::to_string(kX), kStartMs),
            "mouse " + std::to_string(kX) + " " + std::to_string(kY) + " 0");

  // The arrow: black and white pixels in a small box whose corner is the pointer position.
  int ww = 0, wh = 0, wx = 0, wy = 0;
  ASSERT_TRUE(x_.Geometry(w, wx, wy, ww, wh));
  const pc::Rect r = pc::PictureRect({ww, wh});
  int changed = 0, outside = 0, notBlackOrWhite = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  do {
    changed = outside = notBlackOrWhite = 0;
    const Screenshot shot = x_.Shoot(w);
    for (int y = 0; y < d.height; ++y) {
      for (int x = 0; x < d.width; ++x) {
        const uint32_t got =
            shot.At(r.x + int((x + 0.5) * r.w / d.width), r.y + int((y + 0.5) * r.h / d.height));
        if (got == scene.Rgb(x, y)) continue;
        ++changed;
        if (x < kX || y < kY || x >= kX + 16 || y >= kY + 16) ++outside;
        if (got != 0 && got != 0xFFFFFF) ++notBlackOrWhite;
      }
    }
    // Until the arrow has left the centre, where the driver's reset put it.
  } while ((changed == 0 || outside > 0) && std::chrono::steady_clock::now() < end);
  EXPECT_GT(changed, 20);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(notBlackOrWhite, 0);

  ASSERT_EQ(x_.Xdotool({"key", "c"}), 0);
  EXPECT_EQ(probe.LineStarting("page", kStartMs), "page intact");
  ASSERT_EQ(x_.Xdotool({"key", "q"}), 0);
  EXPECT_EQ(probe.Wait(kStartMs), 0) << probe.errors();
}

// Figures the probe prints as name=value.
double Figure(const std::string& line, const std::string& name) {
  const std::size_t at = line.find(" " + name + "=");
  return at == std::string::npos ? -1 : std::atof(line.c_str() + at + name.size() + 2);
}

TEST_F(WindowTest, WaitingForInputSleepsAndRedrawingShowsEveryFrameOncePerRefresh) {
  Child idle = Probe({"idle", "1"}, 3, "1");
  const auto line = idle.LineStarting("idle", kStartMs);
  ASSERT_TRUE(line) << idle.errors();
  EXPECT_EQ(idle.Wait(kStartMs), 0);
  // The target is far lower; this bound only catches a program left spinning.
  EXPECT_LT(Figure(*line, "cpu_percent"), 15) << *line;
  EXPECT_GT(Figure(*line, "real_ms"), 990) << "machine time follows real time";

  Child redraw = Probe({"redraw", "1"}, 3, "1");
  const auto frames = redraw.LineStarting("redraw", kStartMs);
  ASSERT_TRUE(frames) << redraw.errors();
  EXPECT_EQ(redraw.Wait(kStartMs), 0);
  EXPECT_NEAR(Figure(*frames, "presents"), Figure(*frames, "frames"), 1) << *frames;
  EXPECT_LE(Figure(*frames, "fps"), 62) << *frames;
  EXPECT_GE(Figure(*frames, "fps"), 30) << *frames;
}

// Drawing that leaves the picture as it was (Repeat over a layer that does not change) is not
// waiting for input: it runs at full speed, and nothing new is presented.
TEST_F(WindowTest, RedrawingTheSamePictureRunsAtFullSpeed) {
  Child same = Probe({"same", "1"}, 3, "1");
  const auto line = same.LineStarting("same", kStartMs);
  ASSERT_TRUE(line) << same.errors();
  EXPECT_EQ(same.Wait(kStartMs), 0);
  // Measured in the loop's own processor time, and it seldom sleeps: a machine busy with other
  // tests takes the processor away and lowers the real-time rate, but holding Repeat back by
  // waiting or pacing would show in both figures.
  EXPECT_GE(Figure(*line, "frames_per_cpu_second"), 10000) << *line;
  EXPECT_LE(Figure(*line, "sleeps") * 10, Figure(*line, "frames")) << *line;
  EXPECT_LE(Figure(*line, "presents"), 2) << *line;
}

// The sound device here writes into a file (SDL's disk driver), so the test hears the beep.
TEST_F(WindowTest, ABeepIsHeardWholeAndNeverHoldsUpTheProgram) {
  const std::string sound = TempPath("beep.raw");
  for (const bool device : {false, true}) {
    SCOPED_TRACE(device ? "with a sound device" : "without one");
    EnvChanges env = x_.Env();
    // Without a device: a driver that cannot open.
    env["SDL_AUDIODRIVER"] = device ? "disk" : "none";
    env["SDL_DISKAUDIOFILE"] = sound;
    Child beep = Child::Start({PC_WINDOW_PROBE, "beep"}, env);
    const auto line = beep.LineStarting("beep", kStartMs);
    ASSERT_TRUE(line) << beep.errors();
    EXPECT_EQ(beep.Wait(kStartMs), 0);
    EXPECT_EQ(beep.errors(), "") << "a missing sound device is no error";
    EXPECT_EQ(Figure(*line, "device"), device ? 1 : 0) << *line;
    EXPECT_LT(Figure(*line, "sound_us"), 5000) << *line;
    EXPECT_LT(Figure(*line, "nosound_us"), 5000) << *line;
    EXPECT_GE(Figure(*line, "delay_us"), 10000) << *line;
    if (!device) continue;

    // 48 kHz mono, 16 bits: 10 ms of 800 Hz are 480 samples in 8 periods, although the
    // program ended right after the beep.
    std::ifstream in(sound, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) samples.push_back(s);
    int sounding = 0, transitions = 0;
    int16_t last = 0;
    for (const int16_t s : samples) {
      if (s == 0) continue;
      ++sounding;
      if (last != 0 && (s > 0) != (last > 0)) ++transitions;
      last = s;
    }
    // The beep lasts as long as the delay did, which on a busy machine may be more than 10 ms;
    // its wave is 800 Hz whatever its length: a half period of 30 samples, from the start.
    EXPECT_NEAR(sounding, 480 * Figure(*line, "delay_us") / 10000, 24) << *line;
    EXPECT_NEAR(transitions, sounding / 30.0 - 1, 1) << *line;
    std::remove(sound.c_str());
  }
}

TEST(WindowWithoutDisplay, EndsWith69AndSaysHowToRunHeadless) {
  for (const auto& display : {std::optional<std::string>(), std::optional<std::string>(":65000")}) {
    EnvChanges env = test::WindowProgramEnv();
    env.insert({{"DISPLAY", display},
                {"WAYLAND_DISPLAY", std::nullopt},
                {"SDL_VIDEODRIVER", std::nullopt},
                {"PC_SCRIPT", std::nullopt}});
    Child probe = Child::Start({PC_WINDOW_PROBE, "scene"}, env);
    EXPECT_EQ(probe.Wait(kStartMs), pc::kExitNoDisplay) << display.value_or("no DISPLAY");
    const std::string& err = probe.errors();
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(err.rfind("window_probe: ", 0), 0u) << err;
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_NE(err.find("PC_SCRIPT=FILE"), std::string::npos) << err;
    // The program runs until it first waits for the user in graphics, and no further.
    EXPECT_EQ(probe.output(), "ready 640 350\n");
  }
}

}  // namespace
