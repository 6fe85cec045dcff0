/*
 * Repaints every dot on each call, so the filled count can fall as well as rise.
 */
#include "lesson/intro/LoadingPicture.h"

#include "host/core/HostObject.h"
#include "host/ui/Image.h"

void LoadingPicture::Show(int ready) {
    Object().SetActive(true);
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->color = static_cast<int>(i) < ready ? readyColor : waitingColor;
}

void LoadingPicture::Hide() {
    Object().SetActive(false);
}
