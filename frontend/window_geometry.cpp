/*
 * Converts between output pixels and screen pixels. PictureRect centres the 4:3 picture, and its
 * rectangle feeds the pointer and area conversions. Nothing is kept between calls.
 */
#include "frontend/window_geometry.h"

#include <algorithm>
#include <cmath>

namespace pc {

Rect PictureRect(Size out) {
  if (out.w <= 0 || out.h <= 0) return {};
  // The tighter side decides: 1000 x 600 gives w = 800 and h = 600, centred at x = 100.
  int w = std::min(out.w, out.h * 4 / 3);
  int h = std::min(out.h, (w * 3 + 2) / 4);
  w = std::max(w, 1);
  h = std::max(h, 1);
  return {(out.w - w) / 2, (out.h - h) / 2, w, h};
}

void ScreenPixel(const Rect& picture, const gfx::DisplayInfo& d, double px, double py, int& x,
                 int& y) {
  const double fx = picture.w > 0 ? (px - picture.x) * d.width / picture.w : 0;
  const double fy = picture.h > 0 ? (py - picture.y) * d.height / picture.h : 0;
  // Positions on the letterbox bars land on the nearest edge pixel.
  x = std::clamp(int(std::floor(fx)), 0, d.width - 1);
  y = std::clamp(int(std::floor(fy)), 0, d.height - 1);
}

bool OnPicture(const Rect& picture, double px, double py) {
  return px >= picture.x && py >= picture.y && px < picture.x + picture.w &&
         py < picture.y + picture.h;
}

Rect OutputArea(const Rect& picture, const gfx::DisplayInfo& d, int x, int y, int w, int h) {
  const auto ox = [&](int sx) {
    return picture.x + int(std::lround(double(sx) * picture.w / d.width));
  };
  const auto oy = [&](int sy) {
    return picture.y + int(std::lround(double(sy) * picture.h / d.height));
  };
  // Sizes are differences of rounded edges, so neighbouring areas meet without gaps or overlap.
  return {ox(x), oy(y), ox(x + w) - ox(x), oy(y + h) - oy(y)};
}

Size InitialWindowSize(const gfx::DisplayInfo& d, double scale, Size desktop) {
  const double baseW = d.width, baseH = d.width * 0.75;
  if (scale <= 0) {
    // Leave room for the window's frame and title bar.
    const double fit = std::min(desktop.w * 0.95 / baseW, (desktop.h - 60) / baseH);
    // Width 640 on a 1920 x 1080 desktop fits 2.125 times, so scale becomes 2.
    scale = fit >= 1 ? std::floor(fit) : (fit > 0 ? fit : 1);
  }
  return {std::max(1, int(std::lround(baseW * scale))),
          std::max(1, int(std::lround(baseH * scale)))};
}

}  // namespace pc
