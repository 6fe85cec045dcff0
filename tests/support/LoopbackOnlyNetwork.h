#pragma once

#include <string>

namespace zibbo::testsupport {

// A network namespace of its own with only loopback up: a device with no network at all, on which
// the app still reaches its own local services. Making one needs root (CAP_SYS_ADMIN); tests that
// need one skip without it.
class LoopbackOnlyNetwork {
  public:
    // Whether this process may make one (asked once, in a child that tries).
    static bool Available();
    // Moves the calling process into a new one and brings loopback up. Only for a process with one
    // thread (a child just forked): the namespace is per thread.
    static bool Enter();
    // Whether this process runs in one that RunCurrentTestInside made; a test then does its real work.
    static bool Inside();
    // Runs the current test again in a child process inside a new one and returns the child's exit
    // status (-1 when it could not run, or ran no test), with everything it printed in `output`.
    static int RunCurrentTestInside(std::string& output);
};

}  // namespace zibbo::testsupport
