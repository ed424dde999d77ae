// The shared picture cache: lookup by file and form, decoding, conversion and release.
#include "engine/video/PictureCache.h"

#include "engine/files/SmallFileReader.h"

#include <SDL_image.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000LL + static_cast<std::int64_t>(time.tv_nsec);
}

}  // namespace

PictureCache& PictureCache::Shared() {
    static PictureCache cache;
    return cache;
}

PictureCache::~PictureCache() {
    Clear();
}

bool PictureCache::Key::operator<(const Key& other) const {
    return std::tie(device, inode, form, bitsPerPixel, redMask, greenMask, blueMask) <
           std::tie(other.device, other.inode, other.form, other.bitsPerPixel, other.redMask,
                    other.greenMask, other.blueMask);
}

bool PictureCache::ReadFileState(const char* path, FileState& state) {
    struct stat info {};
    if (path == nullptr || path[0] == '\0' || ::stat(path, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    state.device = static_cast<std::uint64_t>(info.st_dev);
    state.inode = static_cast<std::uint64_t>(info.st_ino);
    state.size = static_cast<std::int64_t>(info.st_size);
    state.modified = Nanoseconds(info.st_mtim);
    state.changed = Nanoseconds(info.st_ctim);
    return true;
}

void PictureCache::Clear() {
    for (auto& [key, entry] : entries)
        SDL_FreeSurface(entry.surface);
    entries.clear();
}

bool PictureCache::Holds(const char* path, Form form) const {
    FileState file;
    if (!ReadFileState(path, file))
        return false;
    for (const auto& [key, entry] : entries)
        if (key.device == file.device && key.inode == file.inode && key.form == form && entry.file.SameContent(file))
            return true;
    return false;
}

void PictureCache::Forget(const FileState& file) {
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->first.device == file.device && it->first.inode == file.inode) {
            SDL_FreeSurface(it->second.surface);
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

void PictureCache::Store(const Key& key, SDL_Surface* surface, const FileState& file) {
    auto it = entries.find(key);
    if (it != entries.end()) {
        SDL_FreeSurface(it->second.surface);
        it->second = Entry{surface, file};
    } else {
        entries.emplace(key, Entry{surface, file});
    }
}

SDL_Surface* PictureCache::Convert(SDL_Surface* loaded, Form form) {
    if (form == Display)
        return SDL_DisplayFormat(loaded);
    if (form == DisplayAlpha)
        return SDL_DisplayFormatAlpha(loaded);
    // A plain blit onto the new, zero-filled surface: a picture with an alpha channel blends onto
    // black and leaves the copy's alpha byte at 0; one without sets it opaque.
    SDL_Surface* copy = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0x00FF0000,
                                             0x0000FF00, 0x000000FF, 0xFF000000);
    if (copy == nullptr)
        return nullptr;
    const SDL_PixelFormat* format = loaded->format;
    const bool withAlpha = (loaded->flags & SDL_SRCALPHA) != 0 && format->Amask != 0 && format->BytesPerPixel == 4 &&
                           format->palette == nullptr && !SDL_MUSTLOCK(loaded);
    if (!withAlpha) {
        SDL_BlitSurface(loaded, nullptr, copy, nullptr);
        return copy;
    }
    // Blended here rather than by SDL, with the classic SDL 1.2 library's arithmetic (each channel
    // times alpha, plus 255, divided by 256), so that sdl12-compat gives the same colours.
    for (int y = 0; y < loaded->h; ++y) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(loaded->pixels) + y * loaded->pitch);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < loaded->w; ++x) {
            Uint8 r = 0;
            Uint8 g = 0;
            Uint8 b = 0;
            Uint8 a = 0;
            SDL_GetRGBA(from[x], format, &r, &g, &b, &a);
            const auto onBlack = [a](Uint8 channel) { return static_cast<Uint32>((channel * a + 255) >> 8); };
            to[x] = onBlack(r) << 16 | onBlack(g) << 8 | onBlack(b);
        }
    }
    return copy;
}

SDL_Surface* PictureCache::Decode(const char* path) {
    // Read whole first, never blocking and never past the bound, then decoded from memory: a
    // pipe, a device or a huge file at a picture's name costs nothing and stops nothing.
    const SmallFileReader::Result read = SmallFileReader::Read(path, SmallFileReader::DataFileLimit);
    if (read.outcome == SmallFileReader::Outcome::Missing)
        return nullptr;
    if (read.outcome != SmallFileReader::Outcome::Read || read.cut) {
        if (refused.insert(path).second)
            std::fprintf(stderr, "Picture %s not loaded: %s\n", path,
                         read.cut ? "larger than the largest data file the game reads"
                         : read.error == EINVAL ? "not a regular file" : std::strerror(read.error));
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromConstMem(read.bytes.data(), static_cast<int>(read.bytes.size()));
    if (source == nullptr)
        return nullptr;
    // The name's extension helps the decoder as it does for a load by path; the bytes decide.
    const char* extension = std::strrchr(path, '.');
    return IMG_LoadTyped_RW(source, 1, const_cast<char*>(extension != nullptr ? extension + 1 : ""));
}

SDL_Surface* PictureCache::AcquireLoaded(const char* path, const FileState& file) {
    const Key key{file.device, file.inode, AsLoaded, 0, 0, 0, 0};
    auto it = entries.find(key);
    if (it != entries.end()) {
        if (it->second.file.SameContent(file)) {
            ++it->second.surface->refcount;
            return it->second.surface;
        }
        // The file changed: every form made from the old content goes.
        Forget(file);
    }
    ++decodeCount;
    SDL_Surface* loaded = Decode(path);
    if (loaded == nullptr)
        return nullptr;
    Store(key, loaded, file);  // the reference IMG_Load handed out becomes the cache's
    ++loaded->refcount;        // and this one the caller's
    return loaded;
}

bool PictureCache::FormKey(const FileState& file, Form form, Key& key) {
    key = Key{file.device, file.inode, form, 0, 0, 0, 0};
    if (form == Display || form == DisplayAlpha) {
        const SDL_Surface* window = SDL_GetVideoSurface();
        if (window == nullptr)
            return false;  // conversion needs the window's format, as SDL_DisplayFormat does
        const SDL_PixelFormat* format = window->format;
        key.bitsPerPixel = format->BitsPerPixel;
        key.redMask = format->Rmask;
        key.greenMask = format->Gmask;
        key.blueMask = format->Bmask;
    }
    return true;
}

SDL_Surface* PictureCache::AcquireConverted(SDL_Surface* loaded, Form form) {
    if (loaded == nullptr)
        return nullptr;
    if (form == AsLoaded) {
        ++loaded->refcount;
        return loaded;
    }
    // The file this very picture was decoded from, while the cache still holds it as loaded.
    const Entry* source = nullptr;
    for (const auto& [key, entry] : entries)
        if (key.form == AsLoaded && entry.surface == loaded)
            source = &entry;
    if (source == nullptr)
        return Convert(loaded, form);
    const FileState file = source->file;

    return AcquireForm(file, form, [loaded] {
        ++loaded->refcount;
        return loaded;
    });
}

SDL_Surface* PictureCache::Acquire(const char* path, Form form) {
    FileState file;
    if (!ReadFileState(path, file)) {
        // Not a readable regular file (missing, a folder, a pipe, no path at all): nothing is
        // cached, and Decode gives its answer, a failure but for a file that just appeared.
        if (path == nullptr)
            return nullptr;
        ++decodeCount;
        SDL_Surface* loaded = Decode(path);
        if (loaded == nullptr || form == AsLoaded)
            return loaded;
        SDL_Surface* converted = Convert(loaded, form);
        SDL_FreeSurface(loaded);
        return converted;
    }

    if (form == AsLoaded)
        return AcquireLoaded(path, file);

    return AcquireForm(file, form, [this, path, &file] { return AcquireLoaded(path, file); });
}

SDL_Surface* PictureCache::AcquireForm(const FileState& file, Form form,
                                       const std::function<SDL_Surface*()>& loadedPicture) {
    Key key;
    if (!FormKey(file, form, key))
        return nullptr;
    auto it = entries.find(key);
    if (it != entries.end() && it->second.file.SameContent(file)) {
        ++it->second.surface->refcount;
        return it->second.surface;
    }
    SDL_Surface* loaded = loadedPicture();
    if (loaded == nullptr)
        return nullptr;
    SDL_Surface* converted = Convert(loaded, form);
    SDL_FreeSurface(loaded);
    if (converted == nullptr)
        return nullptr;
    Store(key, converted, file);
    ++converted->refcount;
    return converted;
}
