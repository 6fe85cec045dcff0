/*
 * Passes text to and from SDL's clipboard; a failed write is logged, an empty clipboard reads as
 * "".
 */
#include "host/backend/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "host/core/Log.h"

namespace host {

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0) Log::Warning(std::string("Clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() const {
    if (!SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    // SDL allocated this text, so SDL frees it.
    SDL_free(text);
    return copy;
}

}  // namespace host
