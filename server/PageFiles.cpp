// Reading the page's folder once: its known files into memory, looked up by name afterwards.
#include "server/PageFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

// Loads a page's files into a map and answers request paths from it. `Load` must succeed before
// `Find` has anything to return; it keeps the files whose extension `TypeOf` knows and stores that
// type beside the bytes. `Find` turns a path into a key of the map.
std::optional<std::string> PageFiles::TypeOf(const std::string& name) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"}, {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},         {".data", "application/octet-stream"},
        {".css", "text/css; charset=utf-8"},   {".png", "image/png"},
        {".svg", "image/svg+xml"},             {".ico", "image/x-icon"},
        {".json", "application/json"},         {".webmanifest", "application/manifest+json"},
    };
    // The last dot decides: app.min.js is looked up as .js, while index.html.gz gives .gz and no
    // type. Case matters, so .PNG is unknown.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const auto found = types.find(name.substr(dot));
    if (found == types.end())
        return std::nullopt;
    return found->second;
}

bool PageFiles::Load(const std::string& folder, std::string& problem) {
    // Emptied first, so a failed load leaves no files from an earlier one.
    files.clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
    if (!listing) {
        problem = "cannot read the page's folder " + folder;
        return false;
    }
    while (const dirent* item = readdir(listing.get())) {
        const std::string name = item->d_name;
        const std::optional<std::string> type = TypeOf(name);
        // The dot test also leaves out a file named just .html, whose type would be known.
        if (name.empty() || name[0] == '.' || !type)
            continue;
        const std::string path = folder + "/" + name;
        struct stat status {};
        // stat follows symbolic links, so a link to a regular file is loaded under the link's
        // name.
        if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        if (static_cast<size_t>(status.st_size) > MaxFileBytes) {
            std::cerr << "trundlebeak-server: " << path << " is larger than a page's file may be; not served\n";
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be opened sets the fail bit without the end-of-file bit, and is
        // skipped without failing the load.
        if (!in.good() && !in.eof())
            continue;
        files[name] = File{*type, std::move(bytes)};
    }
    if (files.count("index.html") == 0) {
        problem = "the page's folder " + folder + " holds no index.html (build the page with scripts/web.sh --build-only)";
        files.clear();
        return false;
    }
    return true;
}

const PageFiles::File* PageFiles::Find(const std::string& path) const {
    if (path.empty() || path[0] != '/')
        return nullptr;
    // The path is used as it comes: /index.js looks up index.js, and /sub/a.js finds nothing
    // because directory entry names hold no slash.
    const std::string name = path == "/" ? std::string("index.html") : path.substr(1);
    const auto found = files.find(name);
    // The pointer refers into the map and is valid until the next `Load` clears it.
    return found == files.end() ? nullptr : &found->second;
}
