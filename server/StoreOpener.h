// Opens the score table the --database option names: an SQLite file or a PostgreSQL database.
#pragma once

#include "server/ScoreStore.h"

#include <memory>
#include <string>

class StoreOpener {
public:
    static constexpr const char* Folder = "trundlebeak-server";  // in $XDG_DATA_HOME
    static constexpr const char* File = "scores.sqlite";

    // "sqlite:PATH" (a file, made when missing) or "postgresql://..." ("postgres://" too; the
    // rest as libpq reads it, "postgresql://" alone taking everything from the PG* variables).
    // Throws ScoreStore::Failure when it names neither or cannot be opened.
    static std::unique_ptr<ScoreStore> Open(const std::string& database);
    // The default: sqlite: and Folder/File in $XDG_DATA_HOME (~/.local/share when unset or not
    // absolute), the folder made (mode 0700) when missing. "" when there is no home folder.
    static std::string DefaultDatabase();
    // The database's name for messages: the SQLite path, or the PostgreSQL URL without a password.
    static std::string Shown(const std::string& database);
};
