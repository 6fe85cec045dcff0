/*
 * Builds the command line for the child process and starts it, turning a failed start into a test
 * failure.
 */
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>

#include "support/LocalServices.h"

namespace zibbo::testsupport {

ServiceProcess::ServiceProcess() : ServiceProcess(Options{}) {}

// Using ownDataDir here relies on its being declared before dataDir; process is declared last, so
// it is destroyed before the temp directory is removed.
ServiceProcess::ServiceProcess(const Options& options)
    : dataDir(options.dataDir.empty() ? ownDataDir.Path() : options.dataDir) {
    std::vector<std::string> args = {"--data", dataDir, "--resources", BuildResourceDir()};
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    if (!process.Start(ZIBBO_SERVICES_BIN, args)) ADD_FAILURE() << "zibbo-services did not start";
}

}  // namespace zibbo::testsupport
