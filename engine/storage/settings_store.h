#pragma once
// The player's settings: typed values under text keys, kept in one small file per
// installation.
//
// A flush never leaves a torn store: it writes a temporary file beside the store, syncs it
// and renames it over the old one (syncing the folder too), after keeping the previous good
// file as "<name>.bak". On open, a damaged store is reported in one line on stderr, moved
// aside as "<name>.corrupt-<n>" (never deleted or overwritten) and the backup is loaded; when
// the backup is damaged too, the entries that can still be read of the two are.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/io/json_string.h"  // jsonQuoted, for tools that print settings

namespace engine {

using SettingValue = std::variant<bool, int, double, std::string>;

// A store file larger than this is treated as damaged without reading it.
inline constexpr std::size_t kMaxStoreFileBytes = std::size_t{16} << 20;

// "bool", "int", "double" or "text".
const char* settingTypeName(const SettingValue& value);

class SettingsStore {
  public:
    // In memory only until open() names its file.
    SettingsStore();
    explicit SettingsStore(const std::string& path);
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    ~SettingsStore();  // after a save under way has finished

    // Replaces the contents with the store at `path` (unsaved changes are dropped: flush
    // first). A missing file is an empty store; "" returns to memory only.
    // False only when no intact copy could be loaded from a store that was there (then the
    // store starts with what could be recovered of it, and the damaged files are kept aside);
    // lastProblem() says why, lastOpen() what was loaded.
    bool open(const std::string& path);
    const std::string& path() const { return path_; }
    // The line reported by the last open, or "" when the store was read as it was.
    const std::string& lastProblem() const { return problem_; }

    // What the last open found: the store as it was (or none yet), the backup in place of a
    // damaged or missing store, or neither intact — then the entries that could still be read
    // of the two are loaded (Recovered), or none could (Lost).
    enum class Opened { Intact, FromBackup, Recovered, Lost };
    Opened lastOpen() const { return opened_; }

    // Missing keys answer the fallback. A value stored under another type is converted:
    // int and double both ways, bool as 0/1, text that holds a number or "true".
    bool getBool(const std::string& key, bool fallback = false) const;
    int getInt(const std::string& key, int fallback = 0) const;
    double getDouble(const std::string& key, double fallback = 0.0) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;

    void setBool(const std::string& key, bool value) { set(key, value); }
    void setInt(const std::string& key, int value) { set(key, value); }
    void setDouble(const std::string& key, double value) { set(key, value); }
    void setString(const std::string& key, const std::string& value) { set(key, value); }

    bool has(const std::string& key) const { return values_.count(key) > 0; }
    void remove(const std::string& key);
    void clear();

    std::vector<std::string> keys() const;  // sorted
    const std::map<std::string, SettingValue>& entries() const { return values_; }
    bool dirty() const { return dirty_; }

    // Writes the store to its file if it changed. False (with one line on stderr) when it
    // could not be written, or when the store has no file. Inside a batch it only notes that
    // a flush was asked for.
    bool flush();
    // As flush(), but the file is written on a thread of its own while the caller goes on (the
    // start's one save need not hold up its first frame). The next flush or open, and the
    // store's end, wait for it first, so saves keep their order and none is lost at exit; a
    // failure is reported then, and the store stays dirty. Without threads it is flush().
    void flushInBackground() { flushInBackground(nullptr); }
    // The same, and `then` runs on that thread once the file is written (or could not be):
    // writes that must reach the disk only after this save (a game's journal is filed once its
    // outcome is stored). Waiting for the save waits for `then` too. With nothing to write
    // (or inside a batch) `then` runs at once; without threads, after flush().
    void flushInBackground(std::function<void()> then);
    // Waits for a save made in the background, and what runs after it, to be done.
    void waitForSave() { settle(); }

    // While a batch is open, flushes write nothing; closing the outermost one flushes once if
    // any was asked for. A run of changes that each flush (a first start setting a dozen
    // defaults) then writes the file once, and all of it is on disk when the batch closes.
    class Batch {
      public:
        explicit Batch(SettingsStore& store) : store_(store) { ++store_.batches_; }
        ~Batch() { close(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Closes it before its scope ends (once; the destructor then does nothing).
        void close();
        // The same, with the one flush made by flushInBackground().
        void closeInBackground();

      private:
        void end(bool inBackground);
        SettingsStore& store_;
        bool open_ = true;
    };
    // Called after each flush that wrote the file (the browser copies its files to lasting
    // storage then). One listener; an empty one stops it.
    void setWrittenListener(std::function<void()> listener) { written_ = std::move(listener); }

    // The current engine context's store; hosts and tests point it at a file with open().
    static SettingsStore& shared();

  private:
    struct Saved;    // how writing the file went
    struct Writing;  // a save under way on its own thread
    void set(const std::string& key, SettingValue value);
    std::optional<std::string> contentToWrite(bool* result);
    bool saved(std::string content, const Saved& s);
    // Waits for a save under way and takes in how it went.
    void settle();
    const SettingValue* find(const std::string& key) const;

    std::string path_;
    std::map<std::string, SettingValue> values_;
    bool dirty_ = false;
    std::string problem_;
    Opened opened_ = Opened::Intact;
    std::string onDisk_;         // what the store file holds now ("" when absent)
    std::string backupOnDisk_;   // what the backup file holds ("" when absent or unknown)
    bool mainKeptAside_ = true;  // false when a damaged store could not be moved aside
    int batches_ = 0;            // batches open
    bool flushAsked_ = false;    // a flush was asked for inside them
    std::function<void()> written_;
    std::unique_ptr<Writing> writing_;
};

// Serialisation, exposed for tests and tools that inspect store files.
std::string encodeSettings(const std::map<std::string, SettingValue>& values);
// False and *error when the text is not a complete, intact store.
bool decodeSettings(std::string_view text, std::map<std::string, SettingValue>& values,
                    std::string* error);
// What can still be read of a damaged store: the entries up to the first line that is cut or
// unreadable (a file cut short keeps everything before the cut). The number of entries.
std::size_t recoverSettings(std::string_view text, std::map<std::string, SettingValue>& values);

}  // namespace engine
