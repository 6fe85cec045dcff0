/*
 * Keeps one process-wide pointer to the implementation in use and falls back to a built-in one
 * while it is null.
 */
#include "assessment/AndroidHttpsTrust.h"

#include "assessment/HostHttpsTrust.h"

namespace KrelbyLabs {
namespace {

AndroidHttpsTrust* current = nullptr;

}  // namespace

AndroidHttpsTrust& AndroidHttpsTrust::Current() {
    static HostHttpsTrust hostTrust;
    return current ? *current : hostTrust;
}

void AndroidHttpsTrust::SetCurrent(AndroidHttpsTrust* trust) {
    current = trust;
}

}  // namespace KrelbyLabs
