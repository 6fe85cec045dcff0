/*
 * Reruns a single test in a network namespace that has nothing but loopback. RunCurrentTestInside
 * forks; the child enters the namespace, sets a variable and executes the same binary filtered to
 * the current test. In that second run Inside() answers true, while the parent collects the output
 * and the exit status through a pipe.
 */
#include "support/LoopbackOnlyNetwork.h"

#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace zibbo::testsupport {
namespace {

constexpr const char* kInsideVariable = "ZIBBO_LOOPBACK_ONLY";

bool BringLoopbackUp() {
    const int sock = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The current flags are read first, so that adding IFF_UP leaves the others as they were.
    bool up = ioctl(sock, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ioctl(sock, SIOCSIFFLAGS, &request) == 0;
    close(sock);
    return up;
}

// No interface but loopback is up: checked, so a test that believes it is offline never runs online.
bool OnlyLoopbackUp() {
    ifaddrs* list = nullptr;
    // A list that cannot be read counts as not offline.
    if (getifaddrs(&list) != 0) return false;
    bool onlyLoopback = true;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if ((entry->ifa_flags & IFF_UP) && !(entry->ifa_flags & IFF_LOOPBACK)) onlyLoopback = false;
    }
    freeifaddrs(list);
    return onlyLoopback;
}

int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // Death by a signal has no exit status and is reported as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool LoopbackOnlyNetwork::Available() {
    static const bool available = [] {
        const pid_t child = fork();
        // unshare changes the process that calls it, so the trial runs in a child and the test
        // process keeps its network. The child leaves by _exit, which skips the exit handlers it
        // inherited.
        if (child == 0) _exit(Enter() ? 0 : 1);
        return child > 0 && WaitFor(child) == 0;
    }();
    return available;
}

bool LoopbackOnlyNetwork::Enter() {
    return unshare(CLONE_NEWNET) == 0 && BringLoopbackUp() && OnlyLoopbackUp();
}

bool LoopbackOnlyNetwork::Inside() {
    const char* inside = std::getenv(kInsideVariable);
    return inside && std::string(inside) == "1" && OnlyLoopbackUp();
}

int LoopbackOnlyNetwork::RunCurrentTestInside(std::string& output) {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        // 125 reports that the namespace could not be set up, 127 below that the program could not
        // be executed.
        if (!Enter()) _exit(125);
        setenv(kInsideVariable, "1", 1);
        std::vector<char*> argv{const_cast<char*>(exe.c_str()), filter.data(), nullptr};
        execv(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this write end, read would not return 0 after the child's exit and the
    // loop below would not finish.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return -1;
    }
    char buffer[4096];
    // Drained before waiting: a child that fills the pipe blocks until someone reads, so waiting
    // first could hang both.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) output.append(buffer, static_cast<size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    close(fds[0]);
    const int status = WaitFor(child);
    // A filter that matched nothing would pass with no test run.
    const std::string ran = std::string("[       OK ] ") + test->test_suite_name() + "." + test->name();
    if (status == 0 && output.find(ran) == std::string::npos) {
        output += "\n(the test did not run in the network namespace)\n";
        return -1;
    }
    return status;
}

}  // namespace zibbo::testsupport
