#pragma once

#include <array>
#include <string>

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"
#include "lesson/progress/ProgressSummary.h"

namespace host {
class HostObject;
class Image;
class Text;
}  // namespace host

// One phonic on the progress page: its label beside a mark of how it stands (the cell's colour
// tells the same, for those who see it), its latest and best scores, its tries and the day it was
// last practised, and Listen with its marks for a recording playing or missing.
class PhonicCell : public host::Behaviour {
  public:
    host::Image* background = nullptr;
    std::array<host::HostObject*, 3> marks{};  // by PhonicState
    host::Text* label = nullptr;
    host::Text* scores = nullptr;
    host::Text* practised = nullptr;
    host::HostObject* listen = nullptr;
    host::HostObject* missingMark = nullptr;
    host::HostObject* playingMark = nullptr;
    std::string phonic;

    // The cell's colour for each state, on which its ink reads at 4.5:1.
    static host::Color Tint(PhonicState state);
    void Show(const PhonicProgress& progress);
    // Listen is offered once the phonic was practised or has a recording; `missing`: none plays.
    void ShowRecordings(bool any);
    void ShowMissing(bool missing);
    void ShowPlaying(bool playing);
    PhonicState State() const { return state; }
    bool IsMissing() const;

  private:
    PhonicState state = PhonicState::NotPractised;
    bool tried = false;
};
