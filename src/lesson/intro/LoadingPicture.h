#pragma once

#include <vector>

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"
#include "ui/Palette.h"

namespace host {
class Image;
}

// What a child sees while the lesson's words are on their way: a friendly picture (its object)
// with a row of dots, one filling in as each word and its picture arrive.
class LoadingPicture : public host::Behaviour {
  public:
    std::vector<host::Image*> dots;
    host::Color readyColor = Palette::Action;
    host::Color waitingColor = host::Color::FromBytes(205, 222, 240);

    // Shows the picture with the first `ready` dots filled.
    void Show(int ready);
    void Hide();
};
