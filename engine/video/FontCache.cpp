// The font cache: lookup by path and size, deferred opening, and release with messages.
#include "engine/video/FontCache.h"

#include "engine/files/SmallFileReader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

FontCache::FontCache() {
    entries.reserve(static_cast<size_t>(capacity));
}

FontCache::~FontCache() {
    for (auto& entry : entries) {
        if (entry->handle != nullptr) {
            std::printf("Free font: %d point %s\n", entry->pointSize, entry->shownName.c_str());
            TTF_CloseFont(entry->handle);
            entry->handle = nullptr;
        }
    }
}

FontEntry* FontCache::GetFont(const char* path, int size, const char* shownName) {
    if (path == nullptr)
        path = "";  // no file: an entry that never opens, rather than a crash
    for (int i = 0; i < count; ++i) {
        FontEntry* entry = entries[static_cast<size_t>(i)].get();
        if (entry->pointSize == size && std::strcmp(entry->path.c_str(), path) == 0)
            return entry;
    }
    if (count + 1 > capacity) {
        capacity += 10;
        entries.reserve(static_cast<size_t>(capacity));
    }
    if (shownName == nullptr)
        shownName = path;
    std::printf("Loading font: %d point %s\n", size, shownName);
    auto entry = std::make_unique<FontEntry>(path, size, shownName);
    if (ready)
        Open(*entry);
    FontEntry* result = entry.get();
    entries.push_back(std::move(entry));
    ++count;
    if (result->handle == nullptr)
        std::printf("Font loading failed.\n");
    return result;
}

void FontCache::OpenAll() {
    ready = true;
    for (auto& entry : entries) {
        if (entry->handle == nullptr)
            Open(*entry);
    }
}

void FontCache::Open(FontEntry& entry) {
    // Read whole first, never blocking and never past the bound: a pipe or a device at the
    // font's name is refused instead of waited for. SDL_ttf reads glyphs from the bytes for as
    // long as the font is open, so the entry keeps them.
    const SmallFileReader::Result read = SmallFileReader::Read(entry.path, SmallFileReader::DataFileLimit);
    if (read.outcome != SmallFileReader::Outcome::Read || read.cut) {
        if (read.outcome != SmallFileReader::Outcome::Missing && !entry.refusalReported)
            std::fprintf(stderr, "Font %s not loaded: %s\n", entry.shownName.c_str(),
                         read.cut ? "larger than the largest data file the game reads"
                         : read.error == EINVAL ? "not a regular file" : std::strerror(read.error));
        entry.refusalReported = read.outcome != SmallFileReader::Outcome::Missing;
        return;
    }
    entry.bytes = read.bytes;
    SDL_RWops* source = SDL_RWFromConstMem(entry.bytes.data(), static_cast<int>(entry.bytes.size()));
    if (source != nullptr)
        entry.handle = TTF_OpenFontRW(source, 1, entry.pointSize);  // the font closes `source`
    if (entry.handle == nullptr)
        entry.bytes.clear();
}
