// A web page's host: the page's file system, the browser's storage as the player's home, and the
// browser's frame callback as the loop.
#include "engine/platform/ProgramHost.h"

#include "engine/BaseEngine.h"
#include "engine/platform/web/WebMainLoop.h"

#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <utility>

// Tells the page's storage (WebPage.js) the path of the table its tabs share.
EM_JS(void, trundle_share_table, (const char* path), {
    var end = path;
    while (HEAPU8[end]) ++end;
    Module['sharedTable'] = new TextDecoder().decode(HEAPU8.subarray(path, end));
});

namespace {

// The player's home, kept in the browser's storage by the page (WebPage.js).
constexpr const char* PageHome = "/home/web_user";

std::string pageRoot;                // where the page's build laid out the program's data
std::unique_ptr<BaseEngine> pageEngine;  // the engine while the browser runs its loop

}  // namespace

ProgramHost::Abilities ProgramHost::What() {
    Abilities page;
    page.ownWindow = false;
    page.waitingWindow = false;
    page.namedFiles = false;
    return page;
}

void ProgramHost::Prepare(const char* programName) {
    // The data folder is found as share/<program> beside the program's folder, as installed.
    pageRoot = std::string("/") + programName;
    mkdir((pageRoot + "/bin").c_str(), 0755);
    if (chdir(pageRoot.c_str()) != 0)
        std::cerr << "the page's files are missing: the game runs without them\n";
}

DataFolder::Surroundings ProgramHost::Surroundings(const char* /*sourceMarker*/) {
    DataFolder::Surroundings surroundings;
    surroundings.environment = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    surroundings.programFolder = pageRoot + "/bin";
    surroundings.accountHome = PageHome;
    return surroundings;
}

void ProgramHost::ShareTable(const std::string& path) {
    trundle_share_table(path.c_str());
}

void ProgramHost::PrepareEngine(BaseEngine& engine, int frameWidth, int frameHeight) {
    // The page's canvas is the frame's size; full screen enlarges it on the browser's screen.
    engine.AssumeDesktopSize(frameWidth, frameHeight);
}

int ProgramHost::Run(std::unique_ptr<BaseEngine> engine) {
    pageEngine = std::move(engine);
    WebMainLoop::Start(*pageEngine, [] {
        pageEngine->Shutdown();
        pageEngine.reset();
    });
    return 0;
}
