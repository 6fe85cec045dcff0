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

std::string DescribeEnd(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "exited with status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

ServiceProcess::~ServiceProcess() { Stop(); }

bool ServiceProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                           double timeoutSeconds) {
    if (!Launch(program, arguments)) return false;
    if (ReadAddress(timeoutSeconds)) return true;
    Log::Error("Services: " + program + " did not report its address");
    Kill();
    return false;
}

bool ServiceProcess::Launch(const std::string& program, const std::vector<std::string>& arguments) {
    binary = program;
    args = arguments;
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
    return true;
}

bool ServiceProcess::Relaunch() {
    Stop();
    return Launch(binary, args);
}

bool ServiceProcess::ReadAddress(double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (PollAddress()) return true;
        if (output < 0) return false;  // the services ended
        pollfd fd{output, POLLIN, 0};
        poll(&fd, 1, 100);
    }
    return false;
}

// What the program printed is read as it comes, a pipe's worth at a time, and taken line by line.
bool ServiceProcess::PollAddress() {
    while (port == 0 && output >= 0) {
        pollfd fd{output, POLLIN, 0};
        if (poll(&fd, 1, 0) <= 0) return false;
        char chunk[4096];
        const ssize_t got = read(output, chunk, sizeof chunk);
        if (got <= 0) {  // the services ended before saying where they listen
            close(output);
            output = -1;
            return false;
        }
        line.append(chunk, static_cast<size_t>(got));
        for (size_t end; port == 0 && (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1)) {
            ReadLine(line.substr(0, end));
        }
    }
    return port > 0;
}

void ServiceProcess::ReadLine(const std::string& printed) {
    if (!printed.starts_with(kReadyLine)) return;
    origin = printed.substr(std::strlen(kReadyLine));
    port = std::atoi(origin.substr(origin.rfind(':') + 1).c_str());
    if (port > 0) Log::Info("Services: local services at " + origin + " (process " + std::to_string(pid) + ")");
}

bool ServiceProcess::HasEnded() {
    if (pid <= 0) return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) return false;
    endReason = DescribeEnd(status);
    Forget();
    return true;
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
    Forget();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ServiceProcess::Forget() {
    pid = -1;
    port = 0;
    origin.clear();
    line.clear();
    if (output >= 0) close(output);
    output = -1;
}

}  // namespace host
