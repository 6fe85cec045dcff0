/*
 * Hands a title, a text and one button to "PhonicsOutro" to the shared PlaceholderScreen.
 */
#include "scenes/FunnyFacesPlaceholder.h"

#include "scenes/PlaceholderScreen.h"

void FunnyFacesPlaceholder::Build() {
    PlaceholderScreen::Build("Funny faces", "Here you will pull silly faces with Zibbo and take photos together.",
                             {{"Next", "arrow", "PhonicsOutro"}});
}
