#pragma once

// What adverts and the rating prompt both ask before they appear. Adverts and the prompt share the
// current child's `lastTimeShown`, so either one holds the other back for its interval.
class ShowGates {
  public:
    // At least `minutes` whole minutes since the current child last saw an advert or the prompt;
    // false without a current child, as there is nobody to show it to.
    static bool IntervalPassed(int minutes);
    // More than `seconds` of real time since the app started (a paused clock does not hold it back).
    static bool StartDelayPassed(double seconds);
    // A recording turn is running while the microphone captures: the child may be speaking.
    static bool RecordingTurnRunning();
    // Records now as the current child's `lastTimeShown` and saves it with the profiles.
    static void RecordShown();
};
