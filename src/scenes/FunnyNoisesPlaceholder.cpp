/*
 * Uses the same PlaceholderScreen as FunnyFacesPlaceholder, with one button leading to
 * "PhonicsOutro".
 */
#include "scenes/FunnyNoisesPlaceholder.h"

#include "scenes/PlaceholderScreen.h"

void FunnyNoisesPlaceholder::Build() {
    PlaceholderScreen::Build("Funny noises",
                             "Here you will make silly noises with Zibbo and hear your voice high and low.",
                             {{"Next", "arrow", "PhonicsOutro"}});
}
