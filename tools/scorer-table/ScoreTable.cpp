/*
 * Counts scores as they come in and prints them as a table of percentages per voice, followed by
 * the noise results and the mean scoring time. Add sorts each trial into the counts of its voice
 * or, for noise, of its colour, and remembers the right and pair scores of each clip. Print
 * completes each voice's counts with the comparison of those two scores, then sums them into a
 * tuning and a held-out row. Clips are remembered by address, so they must stay alive and in place
 * until printing is done.
 */
#include "ScoreTable.h"

#include <algorithm>
#include <cstdio>

namespace zibbo::tools {
namespace {

// A dash marks a column without trials, which also avoids dividing by zero; 3 of 8 gives "37.5%".
std::string Percent(int count, int of) {
    if (of == 0) return "-";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * count / of);
    return text;
}

// Right-aligns the text. Text wider than the column is kept whole and pushes the rest of the row
// along.
std::string Cell(const std::string& text, size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

// Any count added to Tally must be added here as well, or it stays at zero in the two group rows.
void ScoreTable::Tally::Merge(const Tally& other) {
    right += other.right, right50 += other.right50, right80 += other.right80;
    pair += other.pair, pairBelow += other.pairBelow;
    different += other.different, differentBelow += other.differentBelow;
    phonic += other.phonic, phonic50 += other.phonic50;
    otherPhonic += other.otherPhonic, otherPhonicBelow += other.otherPhonicBelow;
    pairs += other.pairs, rightAbovePair += other.rightAbovePair;
}

void ScoreTable::Add(const Clip& clip, const Trial& trial, int score) {
    if (trial.kind == TrialKind::Noise || trial.kind == TrialKind::PhonicNoise) {
        Noise& noise = (trial.kind == TrialKind::Noise ? wordNoise : phonicNoise)[clip.delivery];
        ++noise.trials;
        // The comparison adds 1 or 0, so a score of exactly 30 is counted.
        noise.above30 += score >= 30;
        noise.highest = std::max(noise.highest, score);
        return;
    }
    // Has to come before the lookup below, which creates the entry; afterwards the voice would
    // look known and never be listed for printing.
    if (tallies.find(clip.voice) == tallies.end()) voices.push_back(clip.voice);
    tuningVoice[clip.voice] = clip.tuning;
    Tally& tally = tallies[clip.voice];
    switch (trial.kind) {
        case TrialKind::Right:
            ++tally.right, tally.right50 += score >= 50, tally.right80 += score >= 80;
            // A clip scored again raises the counts above, but its latest score replaces the
            // earlier one here.
            pairScores[&clip].right = score;
            break;
        case TrialKind::Pair:
            // For a wrong word success means staying under the pass mark, so a score of 50 counts
            // against it.
            ++tally.pair, tally.pairBelow += score < 50;
            pairScores[&clip].pair = score;
            break;
        case TrialKind::Different:
            ++tally.different, tally.differentBelow += score < 50;
            break;
        case TrialKind::Phonic:
            ++tally.phonic, tally.phonic50 += score >= 50;
            break;
        case TrialKind::OtherPhonic:
            ++tally.otherPhonic, tally.otherPhonicBelow += score < 50;
            break;
        default:
            break;
    }
}

// A voice's tally with the right-against-pair comparisons of its clips counted in.
ScoreTable::Tally ScoreTable::Finished(const std::string& voice) const {
    // Works on a copy, so printing twice does not count the comparisons twice.
    Tally tally = tallies.at(voice);
    for (const auto& [clip, scores] : pairScores)
        if (clip->voice == voice && scores.right >= 0 && scores.pair >= 0)
            ++tally.pairs, tally.rightAbovePair += scores.right > scores.pair;
    return tally;
}

void ScoreTable::PrintRow(std::ostream& out, const std::string& name, const std::string& set, const Tally& t) {
    // The widths here match the heading and the goal line in Print, so a change to one needs the
    // others changed too.
    out << name << std::string(name.size() < 20 ? 20 - name.size() : 1, ' ') << Cell(set, 8)
        << Cell(std::to_string(t.right), 7) << Cell(Percent(t.right50, t.right), 11)
        << Cell(Percent(t.right80, t.right), 11) << Cell(Percent(t.differentBelow, t.different), 10)
        << Cell(Percent(t.pairBelow, t.pair), 10) << Cell(Percent(t.rightAbovePair, t.pairs), 12)
        << Cell(Percent(t.phonic50, t.phonic), 12) << Cell(Percent(t.otherPhonicBelow, t.otherPhonic), 11) << "\n";
}

void ScoreTable::PrintNoise(std::ostream& out) const {
    for (const auto* noises : {&wordNoise, &phonicNoise}) {
        out << (noises == &wordNoise ? "silence and noise against words:  " : "silence and noise against phonics:");
        for (const auto& [colour, noise] : *noises)
            out << "  " << colour << " max " << noise.highest << " (" << noise.above30 << "/" << noise.trials
                << " >= 30)";
        out << "\n";
    }
}

void ScoreTable::Print(std::ostream& out, double meanSeconds) const {
    out << "voice                    set  clips  right>=50  right>=80  diff<50  pair<50  right>pair"
           "  phonic>=50  other<50\n";
    Tally sets[2];
    for (const std::string& voice : voices) {
        const Tally tally = Finished(voice);
        const bool tuning = tuningVoice.at(voice);
        // Counts are summed, not percentages, so voices with more trials weigh more: 1 of 2 and 9
        // of 10 make 10 of 12, or 83.3%.
        sets[tuning ? 0 : 1].Merge(tally);
        PrintRow(out, voice, tuning ? "tuning" : "held", tally);
    }
    PrintRow(out, "tuning voices", "", sets[0]);
    PrintRow(out, "held-out voices", "", sets[1]);
    out << "goal                                    95.0%      75.0%    95.0%    60.0%       90.0%\n";
    PrintNoise(out);
    char timing[64];
    std::snprintf(timing, sizeof timing, "mean time per scoring call: %.1f ms\n", meanSeconds * 1000);
    out << timing;
}

}  // namespace zibbo::tools
