/*
 * Passes the address to SDL and turns its zero for success into true, logging SDL's error
 * otherwise.
 */
#include "host/backend/SdlSystemBrowser.h"

#include <SDL2/SDL.h>

#include "host/core/Log.h"

namespace host {

bool SdlSystemBrowser::OpenURL(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("System browser: cannot open " + url + ": " + SDL_GetError());
    return false;
}

}  // namespace host
