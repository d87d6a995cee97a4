// The floor for an idle window: a plain SDL2 program that shows a 640 x 350 window and only
// waits for events for SECONDS (default 20), then prints the CPU time it used.
#include <SDL.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "event_wait_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("event_wait_floor", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640, 350, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "event_wait_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const double cpu0 = CpuMs();
  const Uint64 start = SDL_GetTicks64(), end = start + Uint64(seconds * 1000);
  for (Uint64 now = start; now < end; now = SDL_GetTicks64()) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, int(end - now)) == 1 && e.type == SDL_QUIT) break;
  }
  const double real = double(SDL_GetTicks64() - start);
  const double cpu = CpuMs() - cpu0;
  std::printf("floor real_ms=%.0f cpu_ms=%.1f cpu_percent=%.3f\n", real, cpu, 100 * cpu / real);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
