// Preloaded into the game by scripts/measure_idle.sh: counts the window updates it pushes to SDL.
//
// Build: g++ -O2 -shared -fPIC -o libupdatecounter.so UpdateCounter.cpp -ldl
// Use:   TRUNDLE_UPDATE_COUNTER=FILE LD_PRELOAD=./libupdatecounter.so trundlebeak
// FILE holds one 64-bit count, mapped into the game, so that another process can read it at any
// moment; SDL_UpdateRect and SDL_UpdateRects each count one update and then do their work.
#include <SDL.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace {

std::atomic<std::uint64_t>* Counter() {
    static std::atomic<std::uint64_t>* counter = [] () -> std::atomic<std::uint64_t>* {
        const char* path = std::getenv("TRUNDLE_UPDATE_COUNTER");
        if (path == nullptr)
            return nullptr;
        const int fd = open(path, O_RDWR | O_CREAT, 0600);
        if (fd < 0 || ftruncate(fd, sizeof(std::uint64_t)) != 0)
            return nullptr;
        void* map = mmap(nullptr, sizeof(std::uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        return map == MAP_FAILED ? nullptr : static_cast<std::atomic<std::uint64_t>*>(map);
    }();
    return counter;
}

void Count() {
    if (std::atomic<std::uint64_t>* counter = Counter())
        counter->fetch_add(1);
}

thread_local int inside = 0;  // SDL_UpdateRect passes its work on to SDL_UpdateRects

}  // namespace

extern "C" {

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    using Real = void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRect"));
    if (inside == 0)
        Count();
    ++inside;
    real(screen, x, y, w, h);
    --inside;
}

void SDL_UpdateRects(SDL_Surface* screen, int count, SDL_Rect* rects) {
    using Real = void (*)(SDL_Surface*, int, SDL_Rect*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "SDL_UpdateRects"));
    if (inside == 0)
        Count();
    real(screen, count, rects);
}

}  // extern "C"
