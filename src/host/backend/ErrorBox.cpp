/*
 * Shows an SDL error box after breaking its message into short lines. Wrapped splits the text at
 * its own line breaks and has each piece filled word by word, counting characters rather than
 * bytes.
 */
#include "host/backend/ErrorBox.h"

#include <SDL2/SDL.h>

#include "host/ui/Utf8.h"

namespace host {

namespace {

// One line of `text` (no line breaks in it) broken between words.
void AppendWrappedLine(std::string& out, std::string_view line, size_t characters) {
    size_t used = 0;
    for (size_t start = 0; start < line.size();) {
        const size_t space = line.find(' ', start);
        const std::string_view word = line.substr(start, space == std::string_view::npos ? line.npos : space - start);
        const size_t length = Utf8::Count(word);
        // The 1 is the joining space. With a limit of 10, "hello big" uses 9, and "world" would
        // make 15, so it starts a new line.
        if (used > 0 && used + 1 + length > characters) {
            out += '\n';
            used = 0;
        } else if (used > 0) {
            out += ' ';
            ++used;
        }
        out += word;
        used += length;
        start += word.size() + 1;
    }
}

}  // namespace

std::string ErrorBox::Wrapped(std::string_view text, size_t characters) {
    std::string out;
    // Reaching text.size() itself keeps the empty last line of a text ending in a line break.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (start > 0) out += '\n';
        AppendWrappedLine(out, text.substr(start, end - start), characters);
        start = end + 1;
    }
    return out;
}

bool ErrorBox::Show(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), Wrapped(message).c_str(), nullptr) == 0;
}

}  // namespace host
