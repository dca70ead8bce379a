#pragma once
// An append-only file of text lines, each sealed with a checksum of its own, for records that
// must survive a crash or a power cut at any moment: every append is written and synced before
// it returns. A crash can only tear the line being written; reading drops such a torn last
// line and keeps every line before it. A damaged line anywhere before the last one (a bad seal,
// a missing end) is reported, not skipped, so a reader never takes a gap for a whole record.
//
// A sealed line is the text, a space, '#' and eight hex digits of the text's CRC-32, then '\n'.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// "text #1a2b3c4d" (no newline); the text must not hold a newline.
std::string sealLine(std::string_view text);
// The text of a sealed line (without its newline); false when the seal does not match.
bool unsealLine(std::string_view line, std::string& text);

struct SealedLogContents {
    bool exists = false;             // the file could be read at all
    std::vector<std::string> lines;  // the intact lines, in order, seals removed
    bool tornTail = false;           // the last line was cut short or unsealed and was dropped
    std::size_t damagedLine = 0;     // 1-based number of a damaged line before the last; 0 none
    std::size_t intactBytes = 0;     // length of the intact part (where appending resumes)
};

SealedLogContents readSealedLog(const std::string& path);

class SealedLogWriter {
  public:
    SealedLogWriter() = default;
    ~SealedLogWriter();
    SealedLogWriter(const SealedLogWriter&) = delete;
    SealedLogWriter& operator=(const SealedLogWriter&) = delete;

    // Starts a new file (an old one at the path is replaced) and syncs its folder, so the
    // file itself survives a power cut. False with *error when it cannot be made.
    bool create(const std::string& path, std::string* error = nullptr);
    // Opens an existing log to go on appending after its first `intactBytes` bytes (a torn
    // tail beyond them is cut off first).
    bool reopen(const std::string& path, std::size_t intactBytes, std::string* error = nullptr);
    // Seals, writes and syncs one line; false when it could not be written whole.
    bool append(std::string_view text);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // Syncing can be turned off where durability against power loss does not matter
    // (simulations writing thousands of logs); a killed process loses nothing either way.
    void setSync(bool sync) { sync_ = sync; }

  private:
    int fd_ = -1;
    bool sync_ = true;
    std::string path_;
};

// Syncs a folder, so that a file created, renamed or removed in it stays so after a power cut.
void syncFolder(const std::string& folder);

}  // namespace engine
