// Choosing and opening the score table's storage from the --database option.
#include "server/StoreOpener.h"

#include "engine/files/DataFolder.h"
#include "server/PostgresScoreStore.h"
#include "server/SqliteScoreStore.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

}  // namespace

std::unique_ptr<ScoreStore> StoreOpener::Open(const std::string& database) {
    if (StartsWith(database, "sqlite:")) {
        const std::string path = database.substr(7);
        if (path.empty())
            throw ScoreStore::Failure("sqlite: names no file");
        return std::make_unique<SqliteScoreStore>(path);
    }
    if (StartsWith(database, "postgresql://") || StartsWith(database, "postgres://"))
        return std::make_unique<PostgresScoreStore>(database);
    throw ScoreStore::Failure("the database must be sqlite:PATH or postgresql://..., not " + Shown(database));
}

std::string StoreOpener::DefaultDatabase() {
    const std::string data =
        DataFolder::PlayerFolder("XDG_DATA_HOME", ".local/share", DataFolder::Surroundings::OfThisProcess());
    if (data.empty())
        return {};
    const std::string folder = data + "/" + Folder;
    DataFolder::MakePrivateFolder(folder);
    return std::string("sqlite:") + folder + "/" + File;
}

std::string StoreOpener::Shown(const std::string& database) {
    // postgresql://user:password@host/...: the password left out.
    const size_t scheme = database.find("://");
    const size_t at = database.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme)
        return database;
    const size_t colon = database.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at)
        return database;
    return database.substr(0, colon) + ":...@" + database.substr(at + 1);
}
