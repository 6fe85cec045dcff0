/*
 * Fills one cell of the progress page from a phonic's measured progress. Show sets the colour,
 * marks and texts and remembers whether the phonic was tried; ShowRecordings reads that flag, so
 * it has to come after Show. A widget left null is skipped.
 */
#include "lesson/progress/PhonicCell.h"

#include "host/core/HostObject.h"
#include "host/ui/Image.h"
#include "host/ui/Text.h"
#include "lesson/progress/ProgressText.h"

host::Color PhonicCell::Tint(PhonicState state) {
    switch (state) {
        case PhonicState::Passed:
            return {0.84f, 0.94f, 0.85f, 1};
        case PhonicState::Struggling:
            return {1.0f, 0.87f, 0.74f, 1};
        case PhonicState::NotPractised:
            break;
    }
    return {0.93f, 0.94f, 0.96f, 1};
}

void PhonicCell::Show(const PhonicProgress& progress) {
    state = progress.state;
    tried = progress.tries > 0;
    if (background) background->color = Tint(state);
    // The state's number is the index of its mark, so the array has to follow the enum's order.
    for (size_t i = 0; i < marks.size(); ++i) {
        if (marks[i]) marks[i]->SetActive(i == static_cast<size_t>(state));
    }
    if (scores) {
        scores->text = progress.latest ? "Latest " + ProgressText::Score(progress.latest) + " · best " +
                                             ProgressText::Score(progress.best)
                                       : "";
    }
    if (!practised) return;
    if (progress.tries == 0) {
        practised->text = "Not practised yet";
    } else {
        // A phonic can have tries and no score yet; the day is shown only once there is a latest
        // score.
        practised->text = ProgressText::Tries(progress.tries) + " · " +
                          (progress.latest ? ProgressText::Day(*progress.lastPractised) : "score to come");
    }
}

void PhonicCell::ShowRecordings(bool any) {
    if (listen) listen->SetActive(any || tried);
    ShowMissing(!any);
}

void PhonicCell::ShowMissing(bool missing) {
    if (missingMark) missingMark->SetActive(missing);
}

void PhonicCell::ShowPlaying(bool playing) {
    if (playingMark) playingMark->SetActive(playing);
}

bool PhonicCell::IsMissing() const {
    // The mark's own active flag is the only record of this, so a cell without the mark answers
    // false.
    return missingMark && missingMark->ActiveSelf();
}
