// The driver's script language on any text, with the real game in this process: the parser
// reads each line or names the one that is wrong, and every command it accepts runs on a
// headless game, as veska-driver runs it, without a fault.
//
// Each run is kept short and harmless: at most 64 commands and 2 seconds of game time (longer
// waits are cut), `store` points at a scratch file, and `shot` (which writes a file where the
// script says) is passed over.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/driver.h"
#include "hosts/script/script_parser.h"

namespace {

constexpr std::size_t kMaxCommands = 64;
constexpr double kMaxGameSeconds = 2;

const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veska-fuzz-driver-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    script::Reader reader(in, "fuzz", script::Dialect::Driver);
    std::vector<script::Command> commands;
    script::Command c;
    std::string error;
    while (commands.size() < kMaxCommands && reader.next(c, error)) commands.push_back(c);
    if (!error.empty() && error.rfind("fuzz:", 0) != 0) std::abort();  // errors name the line

    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(scratch(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    headless::Driver driver(false);
    double gameTime = 0;
    for (script::Command command : commands) {
        switch (command.word) {
            case script::Word::Shot:
                continue;
            case script::Word::Store:
                command.text = (scratch() / "store").string();
                break;
            case script::Word::Wait:
                command.x = std::min(command.x, kMaxGameSeconds - gameTime);
                gameTime += command.x;
                break;
            default:
                break;
        }
        try {
            if (!driver.run(command)) break;
        } catch (const headless::DriverError& e) {
            if (e.message.empty()) std::abort();  // a refusal always says why
            break;
        }
    }
    return 0;
}
