// The settings store on any bytes. The input is the store file, optionally followed by a line
// "--backup--" and the backup's bytes.
//
// The decoder: whatever it accepts encodes and decodes back to the same entries. The store:
// opening a folder holding those two files never crashes or loses a value it loaded — what it
// answers survives a flush and a reopen.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "engine/storage/settings_store.h"

namespace {

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veska-fuzz-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void write(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<long>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string_view main = input, backup;
    bool hasBackup = false;
    constexpr std::string_view kSplit = "\n--backup--\n";
    if (auto at = input.find(kSplit); at != std::string_view::npos) {
        main = input.substr(0, at + 1);
        backup = input.substr(at + kSplit.size());
        hasBackup = true;
    }

    std::map<std::string, engine::SettingValue> values;
    std::string error;
    if (engine::decodeSettings(main, values, &error)) {
        std::map<std::string, engine::SettingValue> again;
        if (!engine::decodeSettings(engine::encodeSettings(values), again, &error)) std::abort();
        if (again != values) std::abort();
    } else if (error.empty()) {
        std::abort();
    }

    const std::filesystem::path dir = folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    const std::string path = (dir / "settings").string();
    write(path, main);
    if (hasBackup) write(path + ".bak", backup);

    engine::SettingsStore store;
    store.open(path);
    const auto loaded = store.entries();
    for (const auto& key : store.keys()) {
        (void)store.getInt(key);
        (void)store.getDouble(key);
        (void)store.getBool(key);
        (void)store.getString(key);
    }
    store.setInt("fuzz", 1);
    if (store.flush()) {
        engine::SettingsStore reopened(path);
        auto expected = loaded;
        expected.insert_or_assign("fuzz", 1);
        if (reopened.entries() != expected) std::abort();
    }
    return 0;
}
