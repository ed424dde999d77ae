// The desktop's host: a process of its own, with signals, a program folder and a window of its own.
#include "engine/platform/ProgramHost.h"

#include "engine/BaseEngine.h"
#include "engine/files/SafeFileWriter.h"
#include "engine/platform/QuitSignals.h"

ProgramHost::Abilities ProgramHost::What() {
    return Abilities();
}

void ProgramHost::Prepare(const char* /*programName*/) {
    SafeFileWriter::IgnoreSizeLimitSignal();
    QuitSignals::Install();
}

DataFolder::Surroundings ProgramHost::Surroundings(const char* sourceMarker) {
    return DataFolder::Surroundings::OfThisProcess(sourceMarker);
}

void ProgramHost::ShareTable(const std::string& /*path*/) {}

void ProgramHost::PrepareEngine(BaseEngine& /*engine*/, int /*frameWidth*/, int /*frameHeight*/) {}

int ProgramHost::Run(std::unique_ptr<BaseEngine> engine) {
    const int result = engine->Run();
    engine->Shutdown();
    return result;
}
