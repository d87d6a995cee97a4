// Click to changed pixel in a window on an X server (bench/window_click.sh): finds the window
// titled TITLE, optionally presses Return in it first, puts the pointer on window position
// (X, Y), then ROUNDS times presses a button there (right and left in turn, so that a cell of
// Voxora's grid is set and cleared) through the server's test extension and times until the
// pixel at window position (SX, SY), in the same cell beside the pointer's arrow, changes on
// the screen. Prints the median, the fastest and the slowest time.
//
//   click_latency TITLE X Y SX SY ROUNDS [enter]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Window FindNamed(Display* x, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(x, w, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes a{};
    if (match && XGetWindowAttributes(x, w, &a) != 0 && a.map_state == IsViewable) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(x, w, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) found = FindNamed(x, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

unsigned long PixelAt(Display* x, Window root, int px, int py) {
  XImage* image = XGetImage(x, root, px, py, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return ~0ul;
  const unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: click_latency TITLE X Y SX SY ROUNDS [enter]\n");
    return 2;
  }
  const char* title = argv[1];
  const int wx = std::atoi(argv[2]), wy = std::atoi(argv[3]);
  const int sx = std::atoi(argv[4]), sy = std::atoi(argv[5]),
            rounds = std::max(1, std::atoi(argv[6]));
  const bool enter = argc > 7 && std::strcmp(argv[7], "enter") == 0;
  Display* x = XOpenDisplay(nullptr);
  if (x == nullptr) {
    std::fprintf(stderr, "click_latency: cannot open the display\n");
    return 1;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "click_latency: the server has no test extension\n");
    return 1;
  }
  const Window root = DefaultRootWindow(x);
  Window w = 0;
  for (int i = 0; i < 200 && w == 0; ++i, Sleep(50)) w = FindNamed(x, root, title);
  if (w == 0) {
    std::fprintf(stderr, "click_latency: no window titled %s\n", title);
    return 1;
  }
  Sleep(500);  // the first picture is up
  int rx = 0, ry = 0;
  Window child = 0;
  XTranslateCoordinates(x, w, root, wx, wy, &rx, &ry, &child);
  const int px = rx + sx - wx, py = ry + sy - wy;
  XTestFakeMotionEvent(x, -1, rx, ry, 0);
  XFlush(x);
  Sleep(200);
  if (enter) {
    const KeyCode k = XKeysymToKeycode(x, XK_Return);
    XTestFakeKeyEvent(x, k, True, 0);
    XTestFakeKeyEvent(x, k, False, 0);
    XFlush(x);
    Sleep(500);
  }
  std::vector<double> ms;
  for (int i = 0; i < rounds; ++i) {
    const unsigned button = i % 2 == 0 ? 3 : 1;
    const unsigned long before = PixelAt(x, root, px, py);
    const auto t0 = Clock::now();
    XTestFakeButtonEvent(x, button, True, 0);
    XFlush(x);
    bool changed = false;
    while (Clock::now() - t0 < std::chrono::seconds(2)) {
      if (PixelAt(x, root, px, py) != before) {
        changed = true;
        break;
      }
    }
    const double t = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    XTestFakeButtonEvent(x, button, False, 0);
    XFlush(x);
    if (!changed) {
      std::fprintf(stderr, "click_latency: the pixel did not change in round %d\n", i + 1);
      return 1;
    }
    ms.push_back(t);
    Sleep(80);  // the program is back waiting for input
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  std::printf("%s click_ms median=%.3f min=%.3f max=%.3f rounds=%d\n", title,
              sorted[sorted.size() / 2], sorted.front(), sorted.back(), rounds);
  XCloseDisplay(x);
  return 0;
}
