#include <SDL2/SDL.h>
#include <SDL_ttf.h>
