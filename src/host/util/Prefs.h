#pragma once

#include <functional>
#include <string>

namespace host {

// Key-value preference store on SQLite in the persistent data directory (Paths::DataDir()).
// Set* changes the in-memory table; a save writes every change since the last one in one
// transaction (WAL), so a crash mid-save leaves the last saved state. Save hands the commit to the
// DurableWriter, in order with the files written there: the frame goes on at once. A file that is not a database or fails its integrity
// check is moved aside to "prefs.sqlite.corrupt-<unix time>" (logged as an error, never silently
// overwritten) and the store starts empty. A file that cannot be opened for another reason (rights,
// I/O) is left alone: the store then lives in memory only and Save() reports false.
// Typed reads are strict: GetInt of a key that holds a string or float returns the fallback.
class Prefs {
  public:
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Hands every change so far to the DurableWriter, which commits it after the files it was given
    // before; `answer`, when given, hears in a later frame whether it was written. False at once
    // when the file is not open (the store lives in memory only).
    static bool Save(std::function<void(bool saved)> answer = {});
    // Commits now, after everything the DurableWriter was given before.
    static bool SaveNow();
    // False when the file could not be opened and the store lives in memory only.
    static bool IsPersistent();

    // Drops the in-memory table and reads the file again (tests use it to simulate a restart;
    // it also follows a change of Paths::DataDir()).
    static void Reload();
};

}  // namespace host
