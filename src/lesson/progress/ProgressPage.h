#pragma once

#include <memory>
#include <string>
#include <vector>

#include "accounts/history/ChildHistory.h"
#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"
#include "lesson/listen/RecordingPlayer.h"
#include "lesson/progress/ProgressSummary.h"
#include "lesson/progress/ServiceSync.h"

namespace host {
class AudioSource;
class Button;
class Dropdown;
class HostObject;
class InputField;
class Text;
}  // namespace host

class PhonicCell;
class ScoreChart;
class User;

// The grown-ups' view of a child's progress, behind the parent gate: each phonic of the seven sets
// and how it stands, the scores over time and the sets completed, the phonics to practise with a
// lesson on their set, and a copy saved as files. The child's history is read in one pass when the
// page shows a child; then what the assessment service holds for the child is merged in, while the
// page stays usable.
class ProgressPage : public host::Behaviour {
  public:
    static constexpr const char* TitleScene = "Title";
    static constexpr const char* IntroScene = "PhonicsIntro";
    enum class Tab { Phonics, OverTime, Practise };

    // Scene references.
    host::Dropdown* childChoice = nullptr;
    host::Text* status = nullptr;
    std::vector<PhonicCell*> cells;  // the phonics of the seven sets in turn
    std::vector<host::Text*> setHeadings;
    ScoreChart* chart = nullptr;
    host::Text* chartFrom = nullptr;
    host::Text* chartTo = nullptr;
    host::Text* chartEmpty = nullptr;
    host::Text* setsCompleted = nullptr;
    std::vector<host::HostObject*> practiseRows;
    std::vector<host::Text*> practisePhonics;
    std::vector<host::Text*> practiseDetails;
    host::Button* practiseButton = nullptr;
    host::Text* practiseNote = nullptr;
    std::vector<host::HostObject*> tabs;  // by Tab
    std::vector<host::Button*> tabButtons;
    host::HostObject* savePanel = nullptr;
    host::InputField* folderField = nullptr;
    host::Text* saveMessage = nullptr;
    host::AudioSource* playbackSource = nullptr;

    // The dropdown's action: that child becomes the one chosen, on this page and for the lessons.
    void ShowChild(int index);
    void ShowTab(Tab tab);
    // Plays the recordings of cell i's phonic; a missing or unreadable one is marked and skipped.
    void Listen(int cell);
    // Starts a lesson on the set holding most of the phonics to practise.
    void PractiseThese();
    void OpenSave();
    void Save();
    void CloseSave();
    void Close();
    // The back key: the save panel first, then the page.
    void ClosePanels();

    const ChildHistory& History() const { return history; }
    const ProgressSummary& Summary() const { return summary; }
    bool Syncing() const { return !sync.IsDone(); }
    bool Saving() const { return !saving.IsDone(); }
    Tab ShownTab() const { return shownTab; }

  protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

  private:
    void Show(std::shared_ptr<User> shown);
    void Refresh();
    void ShowPhonics();
    void ShowSetHeading(size_t k, const ProgressSummary::SetPhonics& set);
    void ShowChart();
    void ShowSetsCompleted();
    void ShowPractice();
    void ShowPracticeNote();
    host::Routine _Sync();
    host::Routine _Listen(int cell);
    host::Routine _Save();
    void ShowSaved(const std::string& message, bool saved);
    void StopListening();
    std::vector<std::string> RecordingsOf(const std::string& phonic) const;
    // The seven sets as the catalogue holds them, each with its phonics' names.
    static std::vector<ProgressSummary::SetPhonics> Sets();
    static std::string SetName(const ProgressSummary::SetPhonics& set);
    static std::string PhonicText(const std::string& phonic);
    static void FadeTo(const char* scene);

    std::shared_ptr<User> child;
    ChildHistory history;
    ProgressSummary summary;
    std::vector<ProgressSummary::SetPhonics> sets;
    Tab shownTab = Tab::Phonics;
    RecordingPlayer player;
    host::RoutineHandle sync;
    host::RoutineHandle playing;
    host::RoutineHandle saving;
    host::Subscription backKey;
};
