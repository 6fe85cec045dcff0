/*
 * Tries out the font and the data folder and gathers a message for each that fails, without
 * stopping at the first, so the user can mend both at once.
 */
#include "StartupCheck.h"

#include "host/backend/FontLibrary.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"

namespace {

// Used only for the trial load, whose result is tested for null and never drawn with.
constexpr int kProbeFontSize = 32;

}  // namespace

std::vector<std::string> StartupProblems() {
    std::vector<std::string> problems;
    if (!host::FontLibrary::Get(false, false, kProbeFontSize)) {
        problems.push_back("The font Andika was not found in " + host::FontLibrary::Directory().string() +
                           ", so no text could be shown. Install the package fonts-sil-andika, or point --fonts at "
                           "a folder with Andika-Regular.ttf.");
    }
    const auto dataDir = host::Paths::DataDir();
    if (!host::Prefs::IsPersistent()) {
        problems.push_back("Zibbo cannot save in its data folder " + dataDir.string() +
                           ", so a child's progress and recordings would be lost. Make the folder writable, or "
                           "choose another one with --data.");
    }
    return problems;
}
