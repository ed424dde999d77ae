// The web page's files the server also serves: read once at start, looked up by name, never by path.
#pragma once

#include <map>
#include <optional>
#include <string>

// Only the regular files directly inside the page's folder whose kind is known (Types) are read,
// at start, into memory: a request's path is a key into that table and never reaches the file
// system. "/" is index.html. A page folder that holds something else (a build folder's own
// files, sub-folders) serves none of it.
class PageFiles {
public:
    static constexpr size_t MaxFileBytes = 64u << 20;  // a larger file is left out, with a warning

    struct File {
        std::string type;   // its Content-Type
        std::string bytes;
    };

    // Reads the page from `folder`. False with `problem` set when the folder cannot be read or
    // holds no index.html.
    bool Load(const std::string& folder, std::string& problem);
    // The file for the request path `path` ("/index.js"), none when the page has no such file.
    const File* Find(const std::string& path) const;
    size_t Count() const { return files.size(); }

    // The Content-Type for a file name's extension, none for a kind the page does not serve.
    static std::optional<std::string> TypeOf(const std::string& name);

private:
    std::map<std::string, File> files;  // by name, "index.html"
};
