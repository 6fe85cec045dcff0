#include <vector>
#include  <SDL2/SDL.h>
#include "host/ui/Color.h"
