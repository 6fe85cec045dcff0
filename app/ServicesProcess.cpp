/*
 * Runs the services program as a child whose standard output comes back through a pipe. Start
 * forks it, and ReadAddress then reads until the line with the address arrives, the child ends or
 * the time is up; without an address Start stops the child again. Stop asks it to end, forces it
 * if need be, and sets both handles back to -1, so a second call, such as the destructor's, does
 * nothing.
 */
#include "ServicesProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "host/core/Log.h"

namespace {

constexpr const char* kReadyLine = "zibbo-services listening on ";

}  // namespace

ServicesProcess::~ServicesProcess() {
    Stop();
}

bool ServicesProcess::Start(const std::string& binary, const std::string& dataDir, double timeoutSeconds) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        host::Log::Error(std::string("Services: cannot make a pipe: ") + std::strerror(errno));
        return false;
    }
    std::vector<std::string> args{binary, "--port", "0"};
    if (!dataDir.empty()) {
        args.push_back("--data");
        args.push_back(dataDir);
    }
    pid = fork();
    if (pid == 0) {
        // The services must not outlive the app, even if it crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and output buffers copied
        // from the app, and 127 is the shell's status for a command not found.
        _exit(127);
    }
    // The parent must give up its write end, or the pipe would not report the child's end and
    // ReadAddress would wait out the whole timeout.
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        host::Log::Error(std::string("Services: cannot start ") + binary + ": " + std::strerror(errno));
        return false;
    }
    output = pipeFds[0];
    if (ReadAddress(timeoutSeconds)) {
        host::Log::Info("Services: local services at " + origin);
        return true;
    }
    host::Log::Error("Services: " + binary + " did not report its address");
    Stop();
    return false;
}

bool ServicesProcess::ReadAddress(double timeoutSeconds) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{output, POLLIN, 0};
        // Waits at most 100 ms at a time so that the deadline is checked even when the child
        // prints nothing.
        if (poll(&fd, 1, 100) <= 0) continue;
        char c = 0;
        if (read(output, &c, 1) != 1) return false;  // the services ended
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line.starts_with(kReadyLine)) {
            origin = line.substr(std::strlen(kReadyLine));
            return true;
        }
        line.clear();
    }
    return false;
}

void ServicesProcess::Stop() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        bool ended = false;
        // Allows about 5 seconds, 50 waits of 100 ms, before the child is killed. A successful
        // waitpid also clears away the ended process.
        for (int i = 0; i < 50 && !ended; ++i) {
            ended = waitpid(pid, &status, WNOHANG) == pid;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        host::Log::Info("Services: local services stopped");
        pid = -1;
    }
    if (output >= 0) close(output);
    output = -1;
}
