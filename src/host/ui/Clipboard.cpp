/*
 * Holds the current clipboard in a function-local static; Install destroys the previous one, and
 * text kept there is not carried over.
 */
#include "host/ui/Clipboard.h"

namespace host {

namespace {

std::unique_ptr<Clipboard>& Installed() {
    static std::unique_ptr<Clipboard> clipboard = std::make_unique<Clipboard>();
    return clipboard;
}

}  // namespace

Clipboard& Clipboard::Current() {
    return *Installed();
}

void Clipboard::Install(std::unique_ptr<Clipboard> clipboard) {
    Installed() = clipboard ? std::move(clipboard) : std::make_unique<Clipboard>();
}

}  // namespace host
