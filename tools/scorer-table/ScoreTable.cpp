/*
 * Turns scored trials into text tables of percentages. Add keeps one record per trial, and Print
 * goes back over the records for each row or cell, with one filter that chooses the trials and a
 * test for those that met the line. The order of Add calls sets the order of voices, conditions
 * and sounds in the tables. A record points at its clip rather than copying it, so the clips must
 * stay alive and in place from Add until Print is done.
 */
#include "ScoreTable.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace zibbo::tools {
namespace {

// With no trials the cell shows a dash, which also avoids dividing by zero; 1 of 3 gives "33.3%".
std::string Percent(int count, int of) {
    if (of == 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * count / of);
    return text;
}

// Pads on the left: "95.0%" in a width of 10 gets five spaces. The sizes are compared first
// because the unsigned subtraction would wrap round for a longer text.
std::string Cell(const std::string& text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A label that fills or overruns its width still gets one space, so it cannot run into the next
// figure.
std::string Left(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 1, ' ');
}

bool Is(const std::vector<TrialKind>& kinds, TrialKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

void ScoreTable::Add(const Clip& clip, const Trial& trial, int score) {
    records.push_back({&clip, trial.kind, score});
    // Sound clips stay out of the voice and condition lists, so they get no rows in the word and
    // phonic tables; PrintSounds gathers their names itself.
    if (clip.group == ConditionGroup::Sound) return;
    if (std::find(voices.begin(), voices.end(), clip.voice) == voices.end()) voices.push_back(clip.voice);
    if (std::find(conditions.begin(), conditions.end(), clip.condition) == conditions.end())
        conditions.push_back(clip.condition);
}

ScoreTable::Share ScoreTable::Count(const Filter& among, const Filter& meet) const {
    Share share;
    for (const Record& record : records)
        if (among(record)) ++share.of, share.count += meet(record);
    return share;
}

// Matches two trials of the same clip by the clip's address. A score of -1 marks one not seen yet,
// so real scores must be zero or more.
ScoreTable::Share ScoreTable::RightAbovePair(const Filter& among) const {
    std::map<const Clip*, std::pair<int, int>> scores;  // right, pair
    for (const Record& record : records) {
        if (!among(record) || !Is({TrialKind::Right, TrialKind::Pair}, record.kind)) continue;
        // An entry already there is left alone, so the clip's second trial fills in the other half
        // instead of resetting the first.
        auto& both = scores.try_emplace(record.clip, -1, -1).first->second;
        (record.kind == TrialKind::Right ? both.first : both.second) = record.score;
    }
    Share share;
    // Clips with only one of the two scores are left out. A tie counts against: 60 and 60 adds to
    // `of` but not to `count`.
    for (const auto& [clip, both] : scores)
        if (both.first >= 0 && both.second >= 0) ++share.of, share.count += both.first > both.second;
    return share;
}

void ScoreTable::PrintWords(std::ostream& out, const std::string& label, const Filter& among) const {
    const auto cell = [&](TrialKind kind, const Filter& meet) {
        // Each cell is out of the trials of its own kind, so the cells of one row can have
        // different totals.
        const Share share = Count([&](const Record& r) { return r.kind == kind && among(r); }, meet);
        return Cell(Percent(share.count, share.of), 10);
    };
    const Share abovePair = RightAbovePair(among);
    out << Left(label, 44) << cell(TrialKind::Right, [](const Record& r) { return r.score >= 50; })
        << cell(TrialKind::Right, [](const Record& r) { return r.score >= 80; })
        << cell(TrialKind::Different, [](const Record& r) { return r.score < 50; })
        << cell(TrialKind::Pair, [](const Record& r) { return r.score < 50; })
        << Cell(Percent(abovePair.count, abovePair.of), 11)
        << cell(TrialKind::Misreading, [](const Record& r) { return r.score < 50; }) << "\n";
}

void ScoreTable::PrintPhonics(std::ostream& out, const std::string& label, const Filter& among) const {
    const auto cell = [&](TrialKind kind, const Filter& meet) {
        const Share share = Count([&](const Record& r) { return r.kind == kind && among(r); }, meet);
        return Cell(Percent(share.count, share.of), 10);
    };
    out << Left(label, 44) << cell(TrialKind::Phonic, [](const Record& r) { return r.score >= 50; })
        << cell(TrialKind::Phonic, [](const Record& r) { return r.score >= 80; })
        << cell(TrialKind::OtherPhonic, [](const Record& r) { return r.score < 50; }) << "\n";
}

void ScoreTable::PrintConditions(std::ostream& out) const {
    const bool anyTuning = std::any_of(records.begin(), records.end(), [](const Record& r) { return r.clip->tuning; });
    const bool anyHeld = std::any_of(records.begin(), records.end(), [](const Record& r) {
        return !r.clip->tuning && r.clip->group != ConditionGroup::Sound;
    });
    out << "WORDS, per voice and condition               right>=50 right>=80   diff<50   pair<50 right>pair"
           " misread<50\n";
    for (const std::string& voice : voices) {
        // A name enters `voices` only together with a record, so the search finds one and can be
        // dereferenced. That first record's flag stands for the whole voice.
        const bool tuning = std::find_if(records.begin(), records.end(), [&](const Record& r) {
                                return r.clip->voice == voice;
                            })->clip->tuning;
        for (const std::string& condition : conditions) {
            const Filter among = [&](const Record& r) {
                return r.clip->voice == voice && r.clip->condition == condition && r.kind != TrialKind::Phonic &&
                       r.kind != TrialKind::OtherPhonic;
            };
            // Skips a voice with no word trials in this condition, such as one where only phonics
            // were scored.
            if (Count(among, [](const Record&) { return true; }).of == 0) continue;
            PrintWords(out, voice + (tuning ? " (tuning)" : " (held out)") + ", " + condition, among);
        }
    }
    // Pools the voices of each set into one row per condition. Phonic trials need no filtering out
    // here, since the cells in PrintWords pick their own kinds.
    for (const bool tuning : {true, false}) {
        if (!(tuning ? anyTuning : anyHeld)) continue;
        for (const std::string& condition : conditions)
            PrintWords(out, std::string(tuning ? "tuning voices, " : "HELD-OUT voices, ") + condition,
                       [&](const Record& r) {
                           return r.clip->tuning == tuning && r.clip->group != ConditionGroup::Sound &&
                                  r.clip->condition == condition;
                       });
    }
    out << "\nPHONICS, per voice and condition             phonic>=50 phonic>=80  other<50\n";
    for (const std::string& voice : voices)
        for (const std::string& condition : conditions) {
            const Filter among = [&](const Record& r) {
                return r.clip->voice == voice && r.clip->condition == condition;
            };
            // Only a Phonic trial earns a row, so conditions scored with words alone do not fill
            // the table with dashes.
            if (Count([&](const Record& r) { return among(r) && r.kind == TrialKind::Phonic; },
                      [](const Record&) { return true; })
                    .of == 0)
                continue;
            PrintPhonics(out, voice + ", " + condition, among);
        }
}

void ScoreTable::PrintSounds(std::ostream& out) const {
    std::vector<std::string> names;
    // Clips that share a name share a row, so a noise made at several levels shows its highest
    // score across them.
    for (const Record& record : records)
        if (record.clip->group == ConditionGroup::Sound &&
            std::find(names.begin(), names.end(), record.clip->condition) == names.end())
            names.push_back(record.clip->condition);
    out << "\nSOUNDS alone (no speech)        words: max  <30 of trials   phonics: max  <50 of trials\n";
    for (const std::string& name : names) {
        int highest[2] = {0, 0};
        Share below[2];
        for (const Record& r : records) {
            if (r.clip->group != ConditionGroup::Sound || r.clip->condition != name) continue;
            const int phonic = r.kind == TrialKind::PhonicNoise ? 1 : 0;
            highest[phonic] = std::max(highest[phonic], r.score);
            // Words are held to the stricter line: a score of 40 counts as below for a phonic but
            // not for a word.
            ++below[phonic].of, below[phonic].count += r.score < (phonic ? 50 : 30);
        }
        out << Left(name, 32) << Cell(std::to_string(highest[0]), 11)
            << Cell(std::to_string(below[0].count) + "/" + std::to_string(below[0].of), 16)
            << Cell(std::to_string(highest[1]), 15)
            << Cell(std::to_string(below[1].count) + "/" + std::to_string(below[1].of), 16) << "\n";
    }
}

// Each row pools the trials whose kind and group it lists, once per set of voices. The goal is
// text printed beside the shares and is not compared with them. Recorded clips are in no row's
// groups, so they show only in the condition tables.
void ScoreTable::PrintGoals(std::ostream& out) const {
    struct Goal {
        const char* row;
        // Empty for the row that compares right with pair, which then ignores `line` and `below`.
        std::vector<TrialKind> kinds;
        std::vector<ConditionGroup> groups;
        int line;  // the score a trial must reach (or stay under, when `below`)
        bool below;
        const char* goal;
    };
    using G = ConditionGroup;
    using K = TrialKind;
    const Goal goals[] = {
        {"words: right word >= 50, adult (clean, slow)", {K::Right}, {G::Adult}, 50, false, ">= 95%"},
        {"words: right word >= 50, child-like", {K::Right}, {G::Child}, 50, false, ">= 90%"},
        {"words: right word >= 80, adult", {K::Right}, {G::Adult}, 80, false, ">= 75%"},
        {"words: right word >= 80, child-like", {K::Right}, {G::Child}, 80, false, ">= 60%"},
        {"words: a different word < 50, every condition",
         {K::Different},
         {G::Adult, G::Child, G::Noisy, G::Extra, G::Channel},
         50,
         true,
         ">= 97%"},
        {"words: a minimal pair < 50, adult", {K::Pair}, {G::Adult}, 50, true, ">= 70%"},
        {"words: a minimal pair < 50, child-like", {K::Pair}, {G::Child}, 50, true, ">= 60%"},
        {"words: right beats its pair, adult and child", {}, {G::Adult, G::Child}, 0, false, ">= 90%"},
        {"words: a misreading outside the list < 50", {K::Misreading}, {G::Adult, G::Child}, 50, true, ">= 70%"},
        {"words: right, cough/breath before, twice, a", {K::Right}, {G::Extra}, 50, false, ">= 85%"},
        {"words: right >= 50, noise 20/10 dB", {K::Right}, {G::Noisy}, 50, false, "(>= 90%)"},
        {"words: right >= 50, reverb, level, 8 kHz", {K::Right}, {G::Channel}, 50, false, "(>= 90%)"},
        {"sounds alone against every listed word < 30", {K::Noise}, {G::Sound}, 30, true, ">= 99%"},
        {"phonics: right sound >= 50, adult", {K::Phonic}, {G::Adult}, 50, false, ">= 95%"},
        {"phonics: right sound >= 50, child-like", {K::Phonic}, {G::Child}, 50, false, ">= 90%"},
        {"phonics: right sound >= 80, adult", {K::Phonic}, {G::Adult}, 80, false, ">= 75%"},
        {"phonics: right sound >= 80, child-like", {K::Phonic}, {G::Child}, 80, false, ">= 60%"},
        {"phonics: another sound < 50", {K::OtherPhonic}, {G::Adult, G::Child}, 50, true, ">= 97%"},
        {"sounds alone against every phonic < 50", {K::PhonicNoise}, {G::Sound}, 50, true, ">= 99%"},
    };
    out << "\nGOALS                                          tuning   held-out       goal\n";
    for (const Goal& goal : goals) {
        out << Left(goal.row, 46);
        for (const bool tuning : {true, false}) {
            const Filter among = [&](const Record& r) {
                // Sounds count in both columns whatever their tuning flag, so their rows show the
                // same figure twice.
                const bool sound = r.clip->group == G::Sound;
                return (sound || r.clip->tuning == tuning) &&
                       std::find(goal.groups.begin(), goal.groups.end(), r.clip->group) != goal.groups.end() &&
                       (goal.kinds.empty() || Is(goal.kinds, r.kind));
            };
            // A score equal to the line reaches it: at a line of 50, a 50 counts in a "right" row
            // but not in a `below` row.
            const Share share = goal.kinds.empty() ? RightAbovePair(among) : Count(among, [&](const Record& r) {
                return goal.below ? r.score < goal.line : r.score >= goal.line;
            });
            out << Cell(Percent(share.count, share.of), 10);
        }
        out << Cell(goal.goal, 11) << "\n";
    }
}

void ScoreTable::Print(std::ostream& out, double meanSeconds) const {
    PrintConditions(out);
    PrintSounds(out);
    PrintGoals(out);
    char timing[64];
    // The mean arrives in seconds: 0.0123 prints as 12.3 ms.
    std::snprintf(timing, sizeof timing, "mean time per scoring call: %.1f ms\n", meanSeconds * 1000);
    out << timing;
}

}  // namespace zibbo::tools
