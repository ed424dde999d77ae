// Where the game's data files are: finding the data folder, and every file's path and shown name.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The folder holding the pictures, the font and sounds/, and the score file that goes with it.
// Every file has a path to open and a name for messages: a game run from its source tree names
// its files "assets/NAME" as it always has, wherever it was started from; elsewhere the message
// names the real path.
//
// The game says what its files and places are called (Names); the folder knows only how to find
// them. A DataFolder made from names alone is the game started with nothing set (every game made
// inside another program, such as the tests): assets/ below the working folder, paths and names
// alike. A default-made one has no names: its pictures and sounds are below assets/, and it has
// no font, score file or replays.
class DataFolder {
public:
    // What a game calls its files and places. An empty name means the game has no such thing.
    struct Names {
        std::string program;              // the folder in share/ beside an installed program's
                                          // folder, and in the player's data folder
        std::string environmentVariable;  // a variable naming the data folder
        std::string option;               // the command-line option naming it, for messages
        std::string sourceMarker;         // the file beside a program in its build folder naming
                                          // the source tree's assets/ (see SourceAssetsNamedIn)
        std::string font;                 // the font, in the data folder
        std::string scoreFile;            // the score file's name
        std::string replays;              // the folder of replays kept beside the score file
    };

    // How the folder was found; it decides where the scores live and how files are named.
    enum class Origin {
        WorkingFolder,  // nothing set: assets/ below the working folder
        Option,         // the game's option (Names::option)
        Environment,    // the game's variable (Names::environmentVariable)
        Installed,      // share/<Names::program> beside the program's folder
        SourceTree,     // the source tree's assets/, for a program in a build folder
    };

    // One file: the path to open and its name in messages.
    struct File {
        std::string path;       // empty when there is no place for the file (then it never opens)
        std::string shownName;
        // A folder to make, private to the player (mode 0700), before the file is first written;
        // empty when the file's folder is the player's own business.
        std::string privateFolder;
    };

    // What the search may look at. The game takes those of its own process; tests make their own
    // so that no result depends on the machine.
    struct Surroundings {
        // A variable's value; "" for one that is unset.
        std::function<std::string(const char* name)> environment = [](const char*) { return std::string(); };
        std::string programFolder;  // the running program's own folder; "" when unknown
        std::string sourceAssets;   // the source tree's assets/ as the build named it; "" for none
        std::string accountHome;    // the home folder of the user's account; "" when unknown

        // The running process: its environment, its program's folder read from /proc/self/exe
        // (symbolic links resolved, so a moved or linked install still finds its data), the
        // source tree named by the marker `sourceMarker` beside a program in its build folder
        // (none looked for when empty), and the account's home folder from the password database.
        static Surroundings OfThisProcess(const std::string& sourceMarker = "");
    };

    // The absolute folder named by the marker `markerName` in `programFolder`: the file the build
    // writes beside the program it builds, naming the source tree's assets/ on its one line. Only
    // a program run from its build folder has one: an installed program holds no path of the
    // machine it was built on. "" when there is no marker, or it is unreadable or names no
    // absolute path.
    static std::string SourceAssetsNamedIn(const std::string& programFolder, const std::string& markerName);

    DataFolder() = default;
    explicit DataFolder(Names fileNames);

    // Finds the data folder of the game called `names`, the first of: `dataDirOption` (when not
    // empty); the environment's names.environmentVariable (when not empty); share/<program>
    // beside the program's folder; assets/ beside the program's folder (a build folder in the
    // source tree); the source tree's assets/ as the build named it, even when it is not there
    // (the game then plays without pictures, and `message` says why). A folder given by option or
    // variable must exist and be a folder: otherwise the result is empty and `message` the
    // reason. The working folder only serves to make a relative folder absolute.
    //
    // The score file: `scoresOption` when not empty, as given; else names.scoreFile in the data
    // folder, except for an installed game: $XDG_DATA_HOME/<program>/<score file>, with
    // ~/.local/share in place of $XDG_DATA_HOME when that is unset, empty or not absolute (the
    // home folder from HOME, or the account's when HOME is unset or not absolute).
    static std::optional<DataFolder> Find(const Names& names, const std::string& dataDirOption,
                                          const std::string& scoresOption, const Surroundings& surroundings,
                                          std::string& message);

    // One of the player's own base folders: the variable's value when it is an absolute path
    // (XDG_DATA_HOME, XDG_CONFIG_HOME), else `inHome` below the home folder (HOME when absolute,
    // else the account's); "" when there is no home folder at all.
    static std::string PlayerFolder(const char* variable, const char* inHome, const Surroundings& surroundings);
    // Makes `folder` and its missing parents, each new one with mode 0700; folders that already
    // exist keep their mode. True when the folder is there at the end; an empty name is true.
    static bool MakePrivateFolder(const std::string& folder);

    // Any file of the folder by its name inside it, for instance "bee.png" or "sounds/jump.ogg".
    File Named(const std::string& name) const;
    // A picture's path: pictures are opened silently, so only the path matters.
    std::string Picture(const std::string& name) const { return Named(name).path; }
    // The font; no path when the game has none.
    File Font() const { return names.font.empty() ? File{} : Named(names.font); }
    File Sound(const std::string& name) const { return Named("sounds/" + name); }
    const File& Scores() const { return scores; }
    // The folder of the replays kept with the score file: names.replays beside it, or, for a
    // score file with another name than names.scoreFile, <its name>.<names.replays> beside it, so
    // that two tables in one folder never share (and prune) one folder of replays. Its path is
    // empty when the score file has none or the game keeps no replays. Its privateFolder is the
    // folder itself when the score file's folder is the player's own (made with mode 0700), else
    // empty (made as any new folder).
    File Replays() const;

    const std::string& Folder() const { return folder; }
    Origin GetOrigin() const { return origin; }
    const Names& GetNames() const { return names; }

private:
    DataFolder(Names fileNames, std::string dataFolder, Origin foundBy, File scoreFile);

    Names names;
    std::string folder = "assets";  // relative to the working folder only when nothing was set
    Origin origin = Origin::WorkingFolder;
    File scores;
};
