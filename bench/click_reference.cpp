// The reference for a click in the window (bench/window_click.sh): a plain SDL2 program that
// does what Voxora's window does for a click on a cell of the layer grid, and nothing else. It
// shows a 640 x 350 picture at 4:3 in a 640 x 480 window with a pointer drawn on top; a press of
// the right button fills the cell under the pointer in black, of the left button in the grid's
// backdrop colour; only the cell's rows go to the texture, then the picture is presented.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int kWidth = 640, kHeight = 350;
// The grid of display 3 (8 x 14 character cell): origin and cell size.
constexpr int kGridX = 32, kGridY = 28, kCellW = 38, kCellH = 18;
constexpr uint32_t kBackdrop = 0x00AAAA, kLive = 0x000000;
constexpr int kPointerW = 12, kPointerH = 16;

void FillCell(SDL_Texture* texture, int x, int y, uint32_t rgb) {
  const int column = (x - kGridX) / kCellW, row = (y - kGridY) / kCellH;
  if (x < kGridX || y < kGridY || column > 14 || row > 14) return;
  const SDL_Rect cell{kGridX + column * kCellW, kGridY + row * kCellH, kCellW - 1, kCellH - 1};
  // The cell's rows whole, as a front end that uploads changed rows sends them.
  const SDL_Rect rows{0, cell.y, kWidth, cell.h};
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, &rows, &texels, &pitch) != 0) return;
  for (int r = 0; r < rows.h; ++r) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + r * pitch);
    std::fill(line + cell.x, line + cell.x + cell.w, rgb);
  }
  SDL_UnlockTexture(texture);
}

}  // namespace

int main() {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "click_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("click_reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (window && !renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* picture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                                      SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
                                  : nullptr;
  SDL_Texture* pointer = renderer
                             ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                 SDL_TEXTUREACCESS_STATIC, kPointerW, kPointerH)
                             : nullptr;
  if (picture == nullptr || pointer == nullptr) {
    std::fprintf(stderr, "click_reference: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(pointer, SDL_BLENDMODE_BLEND);
  std::array<uint32_t, kPointerW * kPointerH> arrow{};
  arrow.fill(0xFF000000);
  SDL_UpdateTexture(pointer, nullptr, arrow.data(), kPointerW * 4);
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(picture, nullptr, &texels, &pitch) == 0) {
    for (int y = 0; y < kHeight; ++y) {
      auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
      std::fill(line, line + kWidth, kBackdrop);
    }
    SDL_UnlockTexture(picture);
  }
  int mouseX = 0, mouseY = 0;
  auto present = [&] {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const int pw = std::min(w, h * 4 / 3), ph = pw * 3 / 4;
    const SDL_Rect dst{(w - pw) / 2, (h - ph) / 2, pw, ph};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, picture, nullptr, &dst);
    const SDL_Rect at{dst.x + mouseX * pw / kWidth, dst.y + mouseY * ph / kHeight,
                      kPointerW * pw / kWidth, kPointerH * ph / kHeight};
    SDL_RenderCopy(renderer, pointer, nullptr, &at);
    SDL_RenderPresent(renderer);
  };
  present();
  for (SDL_Event e; SDL_WaitEvent(&e) == 1;) {
    if (e.type == SDL_QUIT) break;
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    if (e.type == SDL_MOUSEMOTION) {
      mouseX = e.motion.x * kWidth / w;
      mouseY = e.motion.y * kHeight / h;
      present();
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
      const int x = e.button.x * kWidth / w, y = e.button.y * kHeight / h;
      if (e.button.button == SDL_BUTTON_RIGHT) FillCell(picture, x, y, kLive);
      if (e.button.button == SDL_BUTTON_LEFT) FillCell(picture, x, y, kBackdrop);
      present();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      present();
    }
  }
  SDL_DestroyTexture(pointer);
  SDL_DestroyTexture(picture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
