/*
 * Fills the shared placeholder screen with a text and a single button that leads to "FunnyFaces".
 */
#include "scenes/PhonicsPlaceholder.h"

#include "scenes/PlaceholderScreen.h"

void PhonicsPlaceholder::Build() {
    PlaceholderScreen::Build("The lesson",
                             "Here Zibbo will say each sound and word of the set, and you will say them back to him.",
                             {{"Next", "arrow", "FunnyFaces"}});
}
