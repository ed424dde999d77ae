// The font cache: lookup by path and size, deferred opening, and release with messages.
#include "engine/FontCache.h"

#include <cstdio>
#include <cstring>

// Keeps one entry for each pair of path and point size and hands out plain pointers to it, while
// the cache keeps ownership. Until OpenAll sets ready, GetFont only records entries; OpenAll opens
// them, and later requests open their font at once. The destructor closes the handles that are
// open.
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
    // Growing moves the owning pointers but not the entries themselves, so pointers handed out
    // earlier stay valid.
    if (count + 1 > capacity) {
        capacity += 10;
        entries.reserve(static_cast<size_t>(capacity));
    }
    if (shownName == nullptr)
        shownName = path;
    std::printf("Loading font: %d point %s\n", size, shownName);
    auto entry = std::make_unique<FontEntry>(path, size, shownName);
    if (ready)
        entry->handle = TTF_OpenFont(path, size);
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
        // Open fonts are left alone, so a repeated call only retries those without a handle.
        if (entry->handle == nullptr)
            entry->handle = TTF_OpenFont(entry->path.c_str(), entry->pointSize);
    }
}
