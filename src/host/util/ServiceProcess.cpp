#include "host/util/ServiceProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/core/Log.h"

namespace host {
namespace {

constexpr const char* kReadyLine = "zibbo-services listening on ";

}  // namespace

ServiceProcess::~ServiceProcess() { Stop(); }

bool ServiceProcess::Start(const std::string& binary, const std::vector<std::string>& args, double timeoutSeconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        Log::Error(std::string("Services: cannot make a pipe: ") + std::strerror(errno));
        return false;
    }
    std::vector<std::string> command{binary, "--port", "0"};
    command.insert(command.end(), args.begin(), args.end());
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        // The services must not outlive their parent, even if it crashes (or died before this line).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        // A group of its own: Ctrl-C in a terminal reaches the parent alone, which then stops the
        // services after its own last requests, instead of both stopping at once.
        setpgid(0, 0);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& a : command) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        Log::Error(std::string("Services: cannot start ") + binary + ": " + std::strerror(errno));
        return false;
    }
    output = pipeFds[0];
    if (ReadAddress(timeoutSeconds)) {
        Log::Info("Services: local services at " + origin);
        return true;
    }
    Log::Error("Services: " + binary + " did not report its address");
    Kill();
    return false;
}

bool ServiceProcess::ReadAddress(double timeoutSeconds) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{output, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char c = 0;
        if (read(output, &c, 1) != 1) return false;  // the services ended
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.starts_with(kReadyLine)) {
            origin = line.substr(std::strlen(kReadyLine));
            port = std::atoi(origin.substr(origin.rfind(':') + 1).c_str());
            return port > 0;
        }
        line.clear();
    }
    return false;
}

int ServiceProcess::Stop() {
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status = Wait(true);
    Log::Info("Services: local services stopped");
    return status;
}

void ServiceProcess::Kill() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    Wait(false);
}

int ServiceProcess::Wait(bool patiently) {
    int status = 0;
    bool ended = false;
    // Checked every millisecond: the services stop in a few, and every run of the app waits for them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (patiently && !ended && std::chrono::steady_clock::now() < deadline) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) {
        if (patiently) kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    pid = -1;
    port = 0;
    origin.clear();
    if (output >= 0) close(output);
    output = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace host
