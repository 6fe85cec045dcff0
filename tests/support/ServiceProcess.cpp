#include "support/ServiceProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string_view>

#include "support/LocalServices.h"

extern char** environ;

namespace zibbo::testsupport {
namespace {

constexpr std::string_view listeningPrefix = "zibbo-services listening on ";
constexpr auto startTimeout = std::chrono::seconds(15);

}  // namespace

ServiceProcess::ServiceProcess() : ServiceProcess(Options{}) {}

ServiceProcess::ServiceProcess(const Options& options)
    : dataDir(options.dataDir.empty() ? ownDataDir.Path() : options.dataDir) {
    std::vector<std::string> args = {ZIBBO_SERVICES_BIN, "--port",          "0", "--data", dataDir,
                                     "--resources",      BuildResourceDir()};
    args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    Spawn(args);
    if (pid > 0) ReadListeningLine();
    if (!Started()) Kill();
}

ServiceProcess::~ServiceProcess() {
    Stop();
    if (stdoutFd >= 0) close(stdoutFd);
}

void ServiceProcess::Spawn(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    stdoutFd = fds[0];
    if (rc != 0) {
        pid = -1;
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << strerror(rc);
    }
}

void ServiceProcess::ReadListeningLine() {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{stdoutFd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            ADD_FAILURE() << "zibbo-services printed no listening line in time";
            return;
        }
        char buffer[256];
        ssize_t got = read(stdoutFd, buffer, sizeof buffer);
        if (got <= 0) {
            ADD_FAILURE() << "zibbo-services closed its output before listening: " << line;
            return;
        }
        line.append(buffer, static_cast<size_t>(got));
    }
    line.resize(line.find('\n'));
    if (!line.starts_with(listeningPrefix)) {
        ADD_FAILURE() << "unexpected first line from zibbo-services: " << line;
        return;
    }
    baseUrl = line.substr(listeningPrefix.size()) + "/";
    port = std::stoi(baseUrl.substr(baseUrl.rfind(':') + 1));
}

void ServiceProcess::Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    Wait();
}

int ServiceProcess::Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    return Wait();
}

int ServiceProcess::Wait() {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    pid = -1;
    port = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zibbo::testsupport
