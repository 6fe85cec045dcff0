/*
 * Runs the grown-ups' progress page: it reads the chosen child's history, measures it into a
 * summary and fills the widgets from that. Show is the centre: it stops what ran for the previous
 * child, reads the history, calls Refresh and starts _Sync, which may add the service's records
 * and call Refresh again. The methods that fill the page share child, history, summary and sets,
 * so these have to be in place first. Listening, syncing and saving are routines with a handle
 * each, so one can be stopped or found busy without touching the others.
 */
#include "lesson/progress/ProgressPage.h"

#include <algorithm>
#include <filesystem>

#include "accounts/UserManager.h"
#include "accounts/history/HistoryJournal.h"
#include "content/ContentManager.h"
#include "host/audio/AudioSource.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/Text.h"
#include "host/util/UserFolders.h"
#include "lesson/PhonicLabel.h"
#include "lesson/listen/ListenBack.h"
#include "lesson/progress/PhonicCell.h"
#include "lesson/progress/ProgressExport.h"
#include "lesson/progress/ProgressText.h"
#include "lesson/progress/ScoreChart.h"
#include "ui/Palette.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

constexpr double kLongestCapture = 10;  // real seconds for the page's picture to be written

// Switches the whole object that carries the widget, and does nothing for a reference left null.
template <typename T>
void SetActive(T* widget, bool active) {
    if (widget) widget->Object().SetActive(active);
}

}  // namespace

void ProgressPage::OnEnable() {
    player.Listen();
    backKey = SwipeManager::OnReturnButtonDetected.Listen([this] { ClosePanels(); });
}

void ProgressPage::OnDisable() {
    StopListening();
    player.StopListening();
    // The subscription's callback holds this page's pointer, so it is dropped here and the back
    // key no longer reaches a disabled page.
    backKey.Reset();
}

void ProgressPage::OnStart() {
    // The sets come first, because Show below measures the history against them.
    sets = Sets();
    if (childChoice) {
        std::vector<std::string> names;
        for (const auto& user : UserManager::Users()) names.push_back(user->UserName());
        childChoice->options = names;
        const auto& users = UserManager::Users();
        const auto current = std::find(users.begin(), users.end(), UserManager::CurrentUser());
        // Set without notifying, as the dropdown's action is ShowChild, which would save the users
        // and show the child a second time. The first name is shown when no current user is in the
        // list.
        childChoice->SetValueWithoutNotify(current == users.end() ? 0 : static_cast<int>(current - users.begin()));
    }
    if (savePanel) savePanel->SetActive(false);
    ShowTab(Tab::Phonics);
    Show(UserManager::CurrentUser());
}

void ProgressPage::ShowChild(int index) {
    const auto& users = UserManager::Users();
    // The index counts in the order of Users(), the same order in which OnStart filled the
    // options.
    if (index < 0 || static_cast<size_t>(index) >= users.size()) return;
    UserManager::SetCurrentUser(users[static_cast<size_t>(index)]);
    UserManager::Save();
    Show(users[static_cast<size_t>(index)]);
}

void ProgressPage::Show(std::shared_ptr<User> shown) {
    // Both routines belong to the child shown until now. A sync left running would go on to add
    // that child's records to the new child's history.
    StopListening();
    StopRoutine(sync);
    child = std::move(shown);
    history = child ? HistoryJournal::Read(*child) : ChildHistory{};
    Refresh();
    // Written before _Sync starts, since _Sync keeps the text it finds here and puts it back
    // later.
    if (status) status->text = history.Unreadable() > 0 ? "Some damaged lines of the history were left out." : "";
    if (child) sync = StartRoutine(_Sync());
}

void ProgressPage::Refresh() {
    // The summary is measured afresh first, as all four methods below draw from it.
    summary = ProgressSummary::Of(history, sets);
    ShowPhonics();
    ShowChart();
    ShowSetsCompleted();
    ShowPractice();
}

void ProgressPage::ShowTab(Tab tab) {
    shownTab = tab;
    for (size_t i = 0; i < tabs.size(); ++i) {
        // A tab's number is its place in both lists. A tab without a button is still shown or
        // hidden; only the colouring is skipped.
        const bool shown = i == static_cast<size_t>(tab);
        if (tabs[i]) tabs[i]->SetActive(shown);
        if (i >= tabButtons.size() || !tabButtons[i]) continue;
        if (auto* face = tabButtons[i]->Object().GetComponent<host::Image>()) face->color = shown ? Palette::Action : Palette::Sunny;
        if (auto* label = tabButtons[i]->Object().GetComponentInChildren<host::Text>()) {
            label->color = shown ? Palette::OnAction : Palette::Ink;
        }
    }
}

// ---- The phonics ----------------------------------------------------------------------------------

void ProgressPage::ShowPhonics() {
    size_t i = 0;
    for (size_t k = 0; k < sets.size(); ++k) {
        ShowSetHeading(k, sets[k]);
        for (const auto& phonic : sets[k].phonics) {
            // The cells are one flat list and i runs on from set to set: after a first set of 6
            // phonics, the second starts at cells[6]. When the cells run out, the filling ends
            // there, later headings included.
            if (i >= cells.size()) return;
            PhonicCell& cell = *cells[i++];
            cell.phonic = phonic;
            const Phonic* shown = ContentManager::Instance()->GetPhonic(phonic);
            if (shown && cell.label) PhonicLabel::Show(*cell.label, *shown);
            // Show has to come before ShowRecordings, which offers Listen by the tried flag that
            // Show sets.
            if (const PhonicProgress* progress = summary.Find(phonic)) cell.Show(*progress);
            cell.ShowRecordings(!RecordingsOf(phonic).empty());
            cell.ShowPlaying(false);
        }
    }
}

void ProgressPage::ShowSetHeading(size_t k, const ProgressSummary::SetPhonics& set) {
    if (k >= setHeadings.size() || !setHeadings[k]) return;
    const SetCompletion* done = summary.CompletionOf(set.id);
    std::string text = "<b>Set " + std::to_string(k + 1) + "</b>";
    // A completion in the history has a day to show. One known only from the child's profile has
    // none, so the heading just says done.
    if (done) {
        text += "\ndone " + ProgressText::Day(done->time);
    } else if (child && HasAny(child->completedSets, set.id)) {
        text += "\ndone";
    }
    setHeadings[k]->text = text;
}

// ---- Over time ------------------------------------------------------------------------------------

void ProgressPage::ShowChart() {
    const auto& days = summary.Days();
    if (chart) chart->Show(days);
    SetActive(chartEmpty, days.empty());
    const auto today = ProgressText::Today();
    if (chartFrom) chartFrom->text = days.empty() ? "" : ProgressText::Day(days.front().day, today);
    // With a single day both ends of the chart are the same date, so only the first label is
    // filled.
    if (chartTo) chartTo->text = days.size() < 2 ? "" : ProgressText::Day(days.back().day, today);
}

void ProgressPage::ShowSetsCompleted() {
    if (!setsCompleted) return;
    std::string text;
    for (size_t k = 0; k < sets.size(); ++k) {
        const SetCompletion* done = summary.CompletionOf(sets[k].id);
        const bool inProfile = child && HasAny(child->completedSets, sets[k].id);
        // Either source is enough to list the set: the history, which gives the day, or the
        // profile alone, which gets the remark in place of a date.
        if (!done && !inProfile) continue;
        text += "Set " + std::to_string(k + 1) + "  " + SetName(sets[k]) + "  ";
        text += done ? ProgressText::Day(done->time) : "(before these records)";
        text += "\n";
    }
    const size_t turns = history.Turns().size();
    text += text.empty() ? "No set completed yet.\n" : "";
    text += "\n" + ProgressText::Tries(static_cast<int>(turns)) + " on " + std::to_string(summary.Days().size()) +
            (summary.Days().size() == 1 ? " day" : " days");
    setsCompleted->text = text;
}

// ---- Practise these -----------------------------------------------------------------------------

void ProgressPage::ShowPractice() {
    const auto& hardest = summary.ToPractise();
    for (size_t j = 0; j < practiseRows.size(); ++j) {
        const bool shown = j < hardest.size();
        if (practiseRows[j]) practiseRows[j]->SetActive(shown);
        if (!shown) continue;
        // Find cannot come back null here, because the phonics to practise are picked from the
        // summary's own list.
        const PhonicProgress& progress = *summary.Find(hardest[j]);
        const Phonic* phonic = ContentManager::Instance()->GetPhonic(hardest[j]);
        if (j < practisePhonics.size() && phonic) PhonicLabel::Show(*practisePhonics[j], *phonic);
        // A phonic tried fewer times than the window spans is described by its own number of
        // tries.
        const int recent = std::min(ProgressSummary::RecentTries, progress.tries);
        if (j < practiseDetails.size()) {
            practiseDetails[j]->text = "missed " + std::to_string(progress.recentMisses) + " of the last " +
                                       std::to_string(recent) + " · best " + ProgressText::Score(progress.best);
        }
    }
    const SetId set = summary.SetToPractise();
    const auto chosen = std::find_if(sets.begin(), sets.end(), [set](const auto& s) { return s.id == set; });
    // The button is hidden when no set is chosen, or when the chosen one is not in the catalogue.
    SetActive(practiseButton, chosen != sets.end());
    if (chosen != sets.end() && practiseButton) {
        if (auto* label = practiseButton->Object().GetComponentInChildren<host::Text>()) {
            // The place in the list plus one gives the number, as in the headings: the set at
            // index 2 is "Practise set 3".
            label->text = "Practise set " + std::to_string(chosen - sets.begin() + 1) + ":  " + SetName(*chosen);
        }
    }
    ShowPracticeNote();
}

void ProgressPage::ShowPracticeNote() {
    if (!practiseNote) return;
    const std::string name = child ? child->UserName() : "The child";
    // This has to be asked first: an empty history also leaves nothing to practise, and a child
    // who never played would otherwise be said to do well.
    if (history.Turns().empty()) {
        practiseNote->text = name + " has not played yet: after a lesson, the phonics to practise show here.";
    } else if (summary.ToPractise().empty()) {
        practiseNote->text = "Nothing to practise now: every phonic " + name + " has tried is going well.";
    } else {
        practiseNote->text = "The phonics " + name + " finds hardest, the hardest first.";
    }
}

void ProgressPage::PractiseThese() {
    const SetId set = summary.SetToPractise();
    if (!child || set == SetId::None) return;
    // The set and the child are stored and saved before the fade, so the choice is in place when
    // the lesson's scene opens.
    child->SetCurrentSet(set);
    UserManager::SetCurrentUser(child);
    UserManager::Save();
    FadeTo(IntroScene);
}

// ---- Listen ----------------------------------------------------------------------------------------

std::vector<std::string> ProgressPage::RecordingsOf(const std::string& phonic) const {
    std::vector<std::string> playable;
    if (!child) return playable;
    // The clip of the word comes before the phonic's own, and _Listen plays them in this order. An
    // id with no entry, or with no playable location, adds nothing, so an empty result means there
    // is nothing to hear.
    for (const std::string& id : {phonic + ListenBack::WordClipSuffix, phonic}) {
        const auto entry = child->audioLocations.find(id);
        if (entry == child->audioLocations.end()) continue;
        if (std::string location = RecordingPlayer::Playable(entry->second); !location.empty()) {
            playable.push_back(std::move(location));
        }
    }
    return playable;
}

void ProgressPage::Listen(int cell) {
    // Stopping comes before the checks, so even a request for a cell that does not exist silences
    // what is playing.
    StopListening();
    if (cell < 0 || static_cast<size_t>(cell) >= cells.size() || !playbackSource) return;
    playing = StartRoutine(_Listen(cell));
}

host::Routine ProgressPage::_Listen(int index) {
    PhonicCell& cell = *cells[static_cast<size_t>(index)];
    const auto recordings = RecordingsOf(cell.phonic);
    // Checked again: a recording deleted since the page was shown is missing now.
    cell.ShowMissing(recordings.empty());
    for (const auto& location : recordings) {
        auto clip = co_await player.Load(location);
        if (!clip) {
            cell.ShowMissing(true);
            // One clip that cannot be loaded does not end the routine: the next recording still
            // gets its turn.
            continue;
        }
        cell.ShowPlaying(true);
        co_await RecordingPlayer::Play(*playbackSource, std::move(clip));
        cell.ShowPlaying(false);
    }
}

// A new request cuts the one under way at once.
void ProgressPage::StopListening() {
    // The routine is stopped before the sound, so it cannot go on to its next recording.
    StopRoutine(playing);
    if (playbackSource) playbackSource->Stop();
    player.Forget();
    // A routine stopped in the middle of a clip never reaches its own ShowPlaying(false), so the
    // marks of all the cells are cleared here.
    for (PhonicCell* cell : cells) cell->ShowPlaying(false);
}

// ---- The service's results ---------------------------------------------------------------------

host::Routine ProgressPage::_Sync() {
    // Holds what Show wrote, such as the note on damaged lines, to be put back once the answer is
    // in.
    const std::string before = status ? status->text : "";
    if (status) status->text = "Looking for scores the service gave later…";
    const ServiceSync::Answer answer = co_await ServiceSync::Run(child, history);
    if (status) status->text = before;
    if (answer.outcome == ServiceSync::Outcome::Failed) {
        if (status) status->text = "The service could not be reached: the turns on this device are shown.";
        co_return;
    }
    if (answer.added.empty()) co_return;
    // The new records join the history in memory, and then everything is measured again: one late
    // score can change a phonic's state, a day's mean and the ranking.
    for (const auto& record : answer.added) history.Apply(record);
    Refresh();
}

// ---- Save as a file ---------------------------------------------------------------------------------

void ProgressPage::OpenSave() {
    if (!savePanel) return;
    // Only an empty field gets the default, so a folder typed earlier stays.
    if (folderField && folderField->GetText().empty()) folderField->SetText(host::UserFolders::Documents().string());
    if (saveMessage) saveMessage->text = "";
    savePanel->SetActive(true);
}

void ProgressPage::CloseSave() {
    if (savePanel) savePanel->SetActive(false);
}

void ProgressPage::Save() {
    // One save runs at a time, and _Save relies on there being a child, as it reads the name
    // without a check.
    if (!child || Saving()) return;
    saving = StartRoutine(_Save());
}

host::Routine ProgressPage::_Save() {
    const std::filesystem::path folder = folderField ? folderField->GetText() : "";
    // The name is made once, before the first wait, so the table and the picture share it even if
    // the minute turns in between.
    const std::string name = ProgressExport::BaseName(*child);
    std::string problem = ProgressExport::CheckFolder(folder);
    // The write is reached only when the folder passed its check; either failure ends the save
    // before a picture is taken.
    if (problem.empty() && !co_await ProgressExport::Write(folder / (name + ".csv"), ProgressExport::Csv(history))) {
        problem = "Error: the file could not be written in " + folder.string();
    }
    if (!problem.empty()) {
        ShowSaved(problem, false);
        co_return;
    }
    // The page is pictured as it is shown, without the panel over it.
    CloseSave();
    const auto picture = folder / (name + ".png");
    host::ScreenCapture::CaptureScreenshot(picture);
    co_await host::NextFrame{};
    const double started = host::GameClock::RealTimeSinceStartup();
    // The wait ends when the capture is no longer busy or the time limit has passed. Either way
    // the check for the file below decides what is reported.
    co_await host::WaitUntil{[started] {
        return !host::ScreenCapture::Busy() || host::GameClock::RealTimeSinceStartup() - started > kLongestCapture;
    }};
    std::error_code error;
    if (std::filesystem::is_regular_file(picture, error)) {
        ShowSaved("Saved " + name + ".csv and .png in " + folder.string(), true);
    } else {
        ShowSaved("Error: the picture of the page could not be written in " + folder.string(), false);
    }
}

void ProgressPage::ShowSaved(const std::string& message, bool saved) {
    if (saveMessage) {
        saveMessage->text = message;
        saveMessage->color = saved ? Palette::Pass : Palette::Error;
    }
    // The panel was closed for the picture, so it is opened again to show the message.
    if (savePanel) savePanel->SetActive(true);
}

// ---- Leaving -------------------------------------------------------------------------------------------

void ProgressPage::Close() {
    StopListening();
    FadeTo(TitleScene);
}

void ProgressPage::ClosePanels() {
    // An open save panel takes the first press; only the next one leaves the page.
    if (savePanel && savePanel->ActiveSelf()) {
        CloseSave();
    } else {
        Close();
    }
}

void ProgressPage::FadeTo(const char* scene) {
    SceneLoader::Instance().FadeToScene(scene, host::Color::White());
}

// ---- Names -------------------------------------------------------------------------------------------

std::vector<ProgressSummary::SetPhonics> ProgressPage::Sets() {
    std::vector<ProgressSummary::SetPhonics> found;
    const ContentManager* content = ContentManager::Instance();
    // Without a catalogue the list stays empty, and the page then has no phonics, headings or sets
    // to show.
    if (!content) return found;
    for (const SetPtr& set : content->sets) {
        ProgressSummary::SetPhonics phonics{set->id, {}};
        for (const auto& ref : set->phonics) {
            // A reference the catalogue cannot resolve is left out. The name kept here is the key
            // that later finds the phonic's turns, progress and recordings.
            if (const Phonic* phonic = content->GetPhonic(ref)) phonics.phonics.push_back(phonic->name);
        }
        found.push_back(std::move(phonics));
    }
    return found;
}

std::string ProgressPage::SetName(const ProgressSummary::SetPhonics& set) {
    std::string name;
    // Joins the displayed texts with single spaces: three phonics shown as s, a and t give "s a
    // t".
    for (const auto& phonic : set.phonics) name += (name.empty() ? "" : " ") + PhonicText(phonic);
    return name;
}

std::string ProgressPage::PhonicText(const std::string& phonic) {
    const ContentManager* content = ContentManager::Instance();
    const Phonic* shown = content ? content->GetPhonic(phonic) : nullptr;
    // A phonic the catalogue does not know is shown by its name.
    return shown ? shown->displayedText : phonic;
}
