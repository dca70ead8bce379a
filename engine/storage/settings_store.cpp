/*
 * Keeps settings in memory and saves them as one encoded file with a backup beside it. open()
 * picks the main file, the backup or whatever can be recovered, and remembers the exact bytes
 * found on disk. Each flush encodes the values, compares them with those bytes, and writes when
 * they differ, here or on a worker thread. The worker touches only its own copies; settle() joins
 * it and brings the result into the store, so it must run before the on-disk state is used again.
 * Batches postpone flushes until the last one closes.
 */
#include "engine/storage/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define VESKA_STORE_THREADS
#include <thread>
#endif

#include "engine/context/internal/services.h"
#include "engine/io/file_utils.h"
#include "engine/io/number_text.h"

namespace engine {

namespace {

// Missing and Unreadable are kept apart because open() treats an absent file as a normal start,
// but moves an unreadable one aside.
struct StoreRead {
    enum State { Missing, Read, Unreadable } state = Missing;
    std::string bytes;
    std::string why;
};

StoreRead readStoreFile(const std::string& path) {
    FileRead file = readRegularFile(path, kMaxStoreFileBytes);
    StoreRead r;
    r.why = file.why;
    if (file.status == FileRead::Status::Missing) return r;
    if (!file.ok()) {
        r.state = StoreRead::Unreadable;
        return r;
    }
    r.state = StoreRead::Read;
    r.bytes.assign(file.bytes.begin(), file.bytes.end());
    return r;
}

// A rename is an entry in the folder, so the folder itself must be synced for it to survive a
// power loss. "save/a" gives "save", "/a" gives "/" and "a" gives ".".
void syncFolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : path.substr(0, slash);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Temporary file beside the target, synced, renamed over it, folder synced: after a crash
// at any point the target holds either its old or its new contents.
bool writeDurably(const std::string& path, const std::string& content, std::string* why) {
    // Being in the same folder keeps it on the same file system, which rename needs to replace the
    // target in one step.
    const std::string temp = path + ".tmp";
    // Builds the message first, because close and unlink may change errno.
    auto fail = [&](const char* what, int fd) {
        *why = std::string(what) + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create the temporary file", -1);
    std::size_t done = 0;
    while (done < content.size()) {
        // write may take only part of the data, so the loop goes on from the bytes done.
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A zero result sets no errno, so one is supplied for the message.
            if (n == 0) errno = EIO;
            return fail("cannot write", fd);
        }
        done += static_cast<std::size_t>(n);
    }
    // Synced before the rename; otherwise the new name could reach the disk ahead of its contents.
    if (::fsync(fd) != 0) return fail("cannot sync", fd);
    // Passes -1 because the descriptor must not be closed a second time.
    if (::close(fd) != 0) return fail("cannot close", -1);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace the store", -1);
    syncFolderOf(path);
    return true;
}

// Moves a damaged file to the first free "<path>.corrupt-<n>", never replacing another
// (a hard link fails on an existing name; rename is the fallback where links are not
// supported). Answers the new name, or "" when it could not be moved.
std::string keepAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string target = path + ".corrupt-" + std::to_string(n);
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            syncFolderOf(path);
            return target;
        }
        if (errno == EEXIST) continue;
        struct stat st;
        // rename would replace an existing file, so the name is checked first. lstat also sees a
        // dangling symbolic link as taken.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            syncFolderOf(path);
            return target;
        }
        return {};
    }
    return {};
}

void report(const std::string& line) {
    std::string out = line + "\n";
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
}

// Converting a double outside int's range is undefined, so the limits are handled before the cast.
// 2.9 gives 2, -2.9 gives -2, and NaN gives 0.
int clampToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (d <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(d);
}

// Accepts surrounding spaces and one leading plus, so " +2.5 " reads as 2.5; blank text fails. The
// engine:: prefix is needed because this function hides the outer one of the same name.
bool textToDouble(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    while (b < e && *b == ' ') ++b;
    while (e > b && e[-1] == ' ') --e;
    if (b < e && *b == '+') ++b;
    return b < e && engine::textToDouble(std::string_view(b, static_cast<std::size_t>(e - b)), out);
}

}  // namespace

// Answers false just when neither copy is whole and at least one exists, even if entries were
// recovered. Two missing files are a normal first start, and loading the backup counts as success.
bool SettingsStore::open(const std::string& path) {
    settle();  // a save under way finishes into the file it was for
    path_ = path;
    values_.clear();
    dirty_ = false;
    problem_.clear();
    opened_ = Opened::Intact;
    onDisk_.clear();
    backupOnDisk_.clear();
    // False blocks saving, so that a damaged file which could not be moved is not overwritten.
    mainKeptAside_ = true;

    const std::string backupPath = path + ".bak";
    StoreRead main = readStoreFile(path);
    StoreRead backup = readStoreFile(backupPath);
    std::map<std::string, SettingValue> mainValues, backupValues;
    std::string mainWhy = main.why, backupWhy = backup.why;
    bool mainOk = main.state == StoreRead::Read && decodeSettings(main.bytes, mainValues, &mainWhy);
    bool backupOk =
        backup.state == StoreRead::Read && decodeSettings(backup.bytes, backupValues, &backupWhy);

    if (mainOk) {
        values_ = std::move(mainValues);
        // The raw bytes are kept, both to skip needless writes and to become the next backup.
        onDisk_ = std::move(main.bytes);
        if (backupOk) {
            backupOnDisk_ = std::move(backup.bytes);
        } else if (backup.state != StoreRead::Missing) {
            // The store is fine; keep the broken backup for inspection so the next flush
            // does not overwrite it.
            std::string aside = keepAside(backupPath);
            problem_ = "settings: the backup " + backupPath + " is damaged (" + backupWhy + "); " +
                       (aside.empty() ? "it could not be moved aside" : "kept it as " + aside);
            report(problem_);
        }
        return true;
    }
    if (main.state == StoreRead::Missing && backup.state == StoreRead::Missing) return true;

    std::string line = "settings: " + path;
    if (main.state == StoreRead::Missing) {
        line += " is missing";
    } else {
        std::string aside = keepAside(path);
        mainKeptAside_ = !aside.empty();
        line += " is damaged (" + mainWhy + "); " +
                (aside.empty() ? "it could not be moved aside and will not be overwritten"
                               : "kept it as " + aside);
    }
    if (backupOk) {
        values_ = std::move(backupValues);
        // onDisk_ stays empty here, so the next flush writes the main file again without touching
        // this good backup.
        backupOnDisk_ = std::move(backup.bytes);
        opened_ = Opened::FromBackup;
        line += "; loaded the backup " + backupPath + " (" + std::to_string(values_.size()) +
                " entries)";
        problem_ = line;
        report(line);
        return true;
    }
    if (backup.state == StoreRead::Missing) {
        line += "; there is no backup";
    } else {
        std::string aside = keepAside(backupPath);
        line += "; the backup is damaged too (" + backupWhy + "), " +
                (aside.empty() ? "it could not be moved aside" : "kept it as " + aside);
    }
    // Neither copy is whole: keep what can still be read, the newer file unless the backup
    // holds more of it.
    std::map<std::string, SettingValue> fromMain, fromBackup;
    // A file that was missing has no bytes and recovers nothing.
    const std::size_t mainCount = recoverSettings(main.bytes, fromMain);
    const std::size_t backupCount = recoverSettings(backup.bytes, fromBackup);
    if (mainCount == 0 && backupCount == 0) {
        opened_ = Opened::Lost;
        line += "; nothing could be recovered, starting empty";
    } else {
        // A tie goes to the main file; 3 entries against 5 picks the backup.
        const bool useMain = mainCount >= backupCount;
        values_ = std::move(useMain ? fromMain : fromBackup);
        dirty_ = true;  // the next flush writes them as a whole store again
        opened_ = Opened::Recovered;
        line += "; recovered " + std::to_string(values_.size()) + " entries of " +
                (useMain ? path : backupPath);
    }
    problem_ = line;
    report(line);
    return false;
}

// The pointer leads into the map, so it holds until that entry is erased or the map is cleared or
// replaced.
const SettingValue* SettingsStore::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The fallback serves missing keys only. Text counts as true when it is "true" or a nonzero
// number, so "0.5" is true and "yes" is false.
bool SettingsStore::getBool(const std::string& key, bool fallback) const {
    const SettingValue* v = find(key);
    if (!v) return fallback;
    if (auto* b = std::get_if<bool>(v)) return *b;
    if (auto* i = std::get_if<int>(v)) return *i != 0;
    if (auto* d = std::get_if<double>(v)) return *d != 0.0;
    const auto& s = std::get<std::string>(*v);
    double d = 0;
    return s == "true" || (textToDouble(s, d) && d != 0.0);
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    const SettingValue* v = find(key);
    if (!v) return fallback;
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* b = std::get_if<bool>(v)) return *b ? 1 : 0;
    if (auto* d = std::get_if<double>(v)) return clampToInt(*d);
    double d = 0;
    // Text goes through double, so "2.9" gives 2; text that is no number gives the fallback.
    return textToDouble(std::get<std::string>(*v), d) ? clampToInt(d) : fallback;
}

double SettingsStore::getDouble(const std::string& key, double fallback) const {
    const SettingValue* v = find(key);
    if (!v) return fallback;
    if (auto* d = std::get_if<double>(v)) return *d;
    if (auto* i = std::get_if<int>(v)) return *i;
    if (auto* b = std::get_if<bool>(v)) return *b ? 1.0 : 0.0;
    double d = 0;
    return textToDouble(std::get<std::string>(*v), d) ? d : fallback;
}

std::string SettingsStore::getString(const std::string& key, const std::string& fallback) const {
    const SettingValue* v = find(key);
    if (!v) return fallback;
    if (auto* s = std::get_if<std::string>(v)) return *s;
    if (auto* i = std::get_if<int>(v)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(v)) return *b ? "true" : "false";
    // Double is the one type left here, so std::get cannot throw.
    return doubleToText(std::get<double>(*v));
}

void SettingsStore::set(const std::string& key, SettingValue value) {
    auto it = values_.find(key);
    // Variants of different types are unequal, so replacing int 1 with true counts as a change.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(key, std::move(value));
    dirty_ = true;
}

void SettingsStore::remove(const std::string& key) {
    // The |= keeps an earlier unsaved change marked when this key was absent.
    dirty_ |= values_.erase(key) > 0;
}

void SettingsStore::clear() {
    // Must be tested before the values go.
    dirty_ |= !values_.empty();
    values_.clear();
}

// Answers copies in key order, so a caller may change the store while walking them.
std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) out.push_back(key);
    return out;
}

// How writing one store's content went: its backup (the file about to be replaced, kept first
// when it was good and not kept already), then the file itself.
struct SettingsStore::Saved {
    bool backupTried = false, backupOk = false, ok = false;
    std::string backupWhy, why;

    static Saved write(const std::string& path, const std::string& content,
                       const std::string& onDisk, const std::string& backupOnDisk) {
        Saved s;
        // The backup is skipped when no good main file is known, or when it already holds the same
        // bytes. It is written before the main file, so the old contents exist whole under one
        // name while the other is replaced.
        if (!onDisk.empty() && backupOnDisk != onDisk) {
            s.backupTried = true;
            s.backupOk = writeDurably(path + ".bak", onDisk, &s.backupWhy);
        }
        // Tried even when the backup failed; the two results are reported separately.
        s.ok = writeDurably(path, content, &s.why);
        return s;
    }
};

// Shared with the worker, which reads content and fills saved. The store must leave both alone
// until the thread is joined.
struct SettingsStore::Writing {
    std::string content;
    Saved saved;
#ifdef VESKA_STORE_THREADS
    std::thread thread;
#endif
};

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::string& path) {
    open(path);
}

SettingsStore::~SettingsStore() {
    // Destroying a joinable std::thread ends the program, so a running save is joined here.
    // Changes not yet flushed are not written.
    settle();
}

// What to write, or nullopt when nothing is to be written (the store as it is on disk, or it
// cannot be saved: *result says which).
std::optional<std::string> SettingsStore::contentToWrite(bool* result) {
    // An earlier save must be booked first, or the comparison with onDisk_ below would use old
    // bytes.
    settle();
    *result = false;
    if (path_.empty()) return std::nullopt;
    *result = true;
    // Inside a batch the request is only noted and reported as success; Batch::end() carries it
    // out.
    if (batches_ > 0) {
        flushAsked_ = true;
        return std::nullopt;
    }
    flushAsked_ = false;
    if (!mainKeptAside_) {
        report("settings: not saving over the damaged " + path_ + "; move it away first");
        *result = false;
        return std::nullopt;
    }
    std::string content = encodeSettings(values_);
    // Compares contents instead of trusting dirty_, so a value changed and then set back causes no
    // write.
    if (content == onDisk_) {
        dirty_ = false;
        return std::nullopt;
    }
    return content;
}

// Books a finished write. It runs on the thread that called flush() or settle(), never on the
// worker, so the members need no lock.
bool SettingsStore::saved(std::string content, const Saved& s) {
    if (s.backupTried) {
        if (s.backupOk) {
            // Must come before onDisk_ takes the new content, since the backup received the
            // previous bytes.
            backupOnDisk_ = onDisk_;
        } else {
            report("settings: cannot write the backup " + path_ + ".bak: " + s.backupWhy);
            // Forgetting the backup's contents makes the next write try it again.
            backupOnDisk_.clear();
        }
    }
    if (!s.ok) {
        report("settings: cannot save " + path_ + ": " + s.why);
        // The flag was cleared when the write began, so a failure has to set it again.
        dirty_ = true;
        return false;
    }
    onDisk_ = std::move(content);
    if (written_) written_();
    return true;
}

bool SettingsStore::flush() {
    bool result = false;
    std::optional<std::string> content = contentToWrite(&result);
    if (!content) return result;
    Saved s = Saved::write(path_, *content, onDisk_, backupOnDisk_);
    // Cleared before saved(), which sets it again if the write failed.
    dirty_ = false;
    return saved(std::move(*content), s);
}

// With threads, then runs on the worker after the write, whether or not it succeeded, or on the
// calling thread when there is nothing to write. It must not flush or settle this store from the
// worker, which would have to join itself. The outcome is booked at the next settle().
void SettingsStore::flushInBackground(std::function<void()> then) {
#ifdef VESKA_STORE_THREADS
    bool result = false;
    std::optional<std::string> content = contentToWrite(&result);
    if (!content) {
        if (then) then();
        return;
    }
    writing_ = std::make_unique<Writing>();
    writing_->content = std::move(*content);
    dirty_ = false;  // a change from here on makes it dirty again
    // The object lives on the heap, so this pointer stays good when settle() moves the unique_ptr.
    Writing* w = writing_.get();
    w->thread = std::thread(
        [w, path = path_, onDisk = onDisk_, backup = backupOnDisk_, then = std::move(then)] {
            w->saved = Saved::write(path, w->content, onDisk, backup);
            if (then) then();
        });
#else
    flush();
    if (then) then();
#endif
}

void SettingsStore::settle() {
    if (!writing_) return;
    // Taken out of the member first, so a written_ callback that flushes again finds no save
    // pending.
    std::unique_ptr<Writing> w = std::move(writing_);
#ifdef VESKA_STORE_THREADS
    // After the join the worker's result can be read without a race.
    w->thread.join();
#endif
    saved(std::move(w->content), w->saved);
}

void SettingsStore::Batch::close() {
    end(false);
}

void SettingsStore::Batch::closeInBackground() {
    end(true);
}

void SettingsStore::Batch::end(bool inBackground) {
    // A second close does nothing, so the count drops once for each batch.
    if (!open_) return;
    open_ = false;
    // With two batches open and a flush asked for, the first close goes from 2 to 1 and waits; the
    // second reaches 0 and writes.
    if (--store_.batches_ > 0 || !store_.flushAsked_) return;
    if (inBackground)
        store_.flushInBackground();
    else
        store_.flush();
}

SettingsStore& SettingsStore::shared() {
    // Looked up on each call, so no reference to an earlier store is kept here.
    return detail::currentService<SettingsStore>(detail::Service::Settings);
}

}  // namespace engine
