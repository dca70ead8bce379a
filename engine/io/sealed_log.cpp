/*
 * Writes text lines that each carry a checksum and reads them back up to the first one that fails.
 * The reader and the writer share no object: readSealedLog reports how many bytes are intact, and
 * that count is what reopen needs to cut the file before appending goes on. Both sides meet in
 * sealLine and unsealLine, which must agree on the ten-character seal. The writer owns one file
 * descriptor, where -1 means closed.
 */
#include "engine/io/sealed_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/io/crc32.h"

namespace engine {

namespace {

std::string errorText(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

// One write may take only part of the buffer: if 60 of 100 bytes go out, the loop comes round for
// the other 40. A call interrupted by a signal is simply repeated.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string sealLine(std::string_view text) {
    char seal[16];
    std::snprintf(seal, sizeof seal, " #%08x", crc32(text));
    return std::string(text) + seal;
}

bool unsealLine(std::string_view line, std::string& text) {
    // Ten is the space, the '#' and eight digits, so a line of exactly ten characters can be the
    // seal of an empty text.
    if (line.size() < 10) return false;
    const std::string_view seal = line.substr(line.size() - 10);
    if (seal[0] != ' ' || seal[1] != '#') return false;
    std::uint32_t value = 0;
    for (char h : seal.substr(2)) {
        int digit = -1;
        if (h >= '0' && h <= '9') digit = h - '0';
        // Upper-case digits are refused, as sealLine writes lower case.
        if (h >= 'a' && h <= 'f') digit = h - 'a' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    const std::string_view body = line.substr(0, line.size() - 10);
    if (crc32(body) != value) return false;
    text.assign(body);
    return true;
}

SealedLogContents readSealedLog(const std::string& path) {
    SealedLogContents out;
    std::ifstream in(path, std::ios::binary);
    if (!in) return out;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string all = buffer.str();
    out.exists = true;

    std::size_t start = 0, number = 0;
    while (start < all.size()) {
        ++number;
        const std::size_t end = all.find('\n', start);
        const bool complete = end != std::string::npos;
        const std::string_view line =
            std::string_view(all).substr(start, (complete ? end : all.size()) - start);
        const std::size_t next = complete ? end + 1 : all.size();
        std::string text;
        const bool sealed = complete && unsealLine(line, text);
        if (!sealed) {
            // Nothing follows this line, so it counts as torn even if its newline is there but the
            // seal is wrong. With a 13-byte good line and 5 stray bytes, intactBytes stays 13.
            if (next >= all.size()) {
                out.tornTail = true;  // the line being written when the writer stopped
            } else {
                out.damagedLine = number;
            }
            return out;
        }
        out.lines.push_back(std::move(text));
        out.intactBytes = next;
        start = next;
    }
    return out;
}

SealedLogWriter::~SealedLogWriter() {
    close();
}

bool SealedLogWriter::create(const std::string& path, std::string* error) {
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (error) *error = errorText("cannot create", path);
        return false;
    }
    path_ = path;
    if (sync_) syncFolder(std::filesystem::path(path).parent_path().string());
    return true;
}

bool SealedLogWriter::reopen(const std::string& path, std::size_t intactBytes, std::string* error) {
    close();
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0 || ::ftruncate(fd_, static_cast<off_t>(intactBytes)) != 0) {
        // The message is built before close(), which could overwrite errno.
        if (error) *error = errorText("cannot reopen", path);
        close();
        return false;
    }
    path_ = path;
    return true;
}

bool SealedLogWriter::append(std::string_view text) {
    if (fd_ < 0) return false;
    const std::string line = sealLine(text) + "\n";
    if (!writeAll(fd_, line.data(), line.size())) return false;
    if (sync_ && ::fdatasync(fd_) != 0) return false;
    return true;
}

void SealedLogWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting the descriptor makes a second close() harmless; create, reopen and the destructor
    // rely on that.
    fd_ = -1;
}

void syncFolder(const std::string& folder) {
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace engine
