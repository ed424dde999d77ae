// A folder of files of one kind: the listing by extension and the caller's choice, saving under the
// first free name it is given, and removal.
#include "engine/files/FileFolder.h"
#include "tests/support/SmallHelpers.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(FileFolder, ListsTheRegularFilesOfItsExtensionThatTheCallerAccepts) {
    WorkFolder work;
    const FileFolder folder(DataFolder::File{"assets/kept", "shown/kept", ""}, ".kept");
    const auto all = [](const std::string&) { return true; };
    // WriteFile makes the folder only further down, so this first List meets a path that does not
    // exist.
    EXPECT_TRUE(folder.List(all).empty()) << "a missing folder lists nothing";
    work.WriteFile("assets/kept/a.kept", "");
    work.WriteFile("assets/kept/b.kept", "");
    work.WriteFile("assets/kept/c.other", "");
    // Here .kept stands inside the name, not at its end, so the file is neither listed nor offered
    // to the caller.
    work.WriteFile("assets/kept/a.kept.tmp-Abc123", "");
    // This and the two links below all end in .kept, but only e.kept leads to a regular file:
    // d.kept is a folder and f.kept points at nothing.
    fs::create_directories("assets/kept/d.kept");
    fs::create_symlink("a.kept", "assets/kept/e.kept");
    fs::create_symlink("nowhere", "assets/kept/f.kept");

    std::vector<std::string> names;
    std::vector<std::string> asked;
    // The caller is asked about d.kept and f.kept too, so being asked about a name does not mean
    // that a regular file stands behind it.
    for (const FileFolder::Stored& file : folder.List([&asked](const std::string& name) {
             asked.push_back(name);
             return name != "b.kept";
         })) {
        names.push_back(file.name);
        EXPECT_EQ(file.path, "assets/kept/" + file.name);
        EXPECT_EQ(file.shownName, "shown/kept/" + file.name);
    }
    // A folder is read in no fixed order, so both lists are sorted before they are compared.
    std::sort(names.begin(), names.end());
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.kept", "e.kept"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"a.kept", "b.kept", "d.kept", "e.kept", "f.kept"}))
        << "only names of its extension are offered to the caller";

    // The list is complete before the first removal. a.kept may go before e.kept, which then
    // points at nothing, and removing that link must still succeed.
    const std::vector<FileFolder::Stored> listed = folder.List(all);
    for (const FileFolder::Stored& file : listed)
        EXPECT_TRUE(FileFolder::Remove(file)) << file.name;
    EXPECT_EQ(support::NamesIn("assets/kept"),
              (std::vector<std::string>{"a.kept.tmp-Abc123", "c.other", "d.kept", "f.kept"}));
}

TEST(FileFolder, SavesUnderTheFirstFreeNameItIsGivenAndNeverOverAnother) {
    WorkFolder work;
    const FileFolder folder(DataFolder::File{"assets/kept", "shown/kept", ""}, ".kept");
    work.WriteFile("assets/kept/0.kept", "taken");
    const FileFolder::Saved saved =
        folder.Save([](int attempt) { return std::to_string(attempt) + ".kept"; }, "bytes");
    ASSERT_TRUE(saved.saved) << saved.error;
    EXPECT_EQ(saved.path, "assets/kept/1.kept");
    EXPECT_EQ(saved.shownName, "shown/kept/1.kept");
    EXPECT_EQ(work.ReadFile("assets/kept/1.kept"), "bytes");
    EXPECT_EQ(work.ReadFile("assets/kept/0.kept"), "taken");

    int asked = 0;
    // This caller ignores the attempt number and keeps giving a taken name. Save has to stop after
    // NameAttempts tries, or it would loop for ever.
    const FileFolder::Saved refused = folder.Save(
        [&asked](int) {
            ++asked;
            return std::string("0.kept");
        },
        "other");
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.error, EEXIST);
    EXPECT_EQ(asked, FileFolder::NameAttempts);
    EXPECT_EQ(work.ReadFile("assets/kept/0.kept"), "taken");
    EXPECT_EQ(support::NamesIn("assets/kept"), (std::vector<std::string>{"0.kept", "1.kept"}));

    // With an empty string as the folder's path there is nowhere to save, and the error is
    // expected to say so.
    const FileFolder nowhere(DataFolder::File{"", "shown/kept", ""}, ".kept");
    EXPECT_EQ(nowhere.Save([](int) { return std::string("x.kept"); }, "x").error, ENOENT);
}
