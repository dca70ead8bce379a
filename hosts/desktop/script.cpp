/*
 * Reads a whole window script into a list of commands before any of them is run, or returns
 * nothing but a message.
 */
#include "hosts/desktop/script.h"

#include <fstream>

namespace desktop {

std::optional<std::vector<script::Command>> loadScript(const std::string& path,
                                                       std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read the script " + path;
        return std::nullopt;
    }
    std::vector<script::Command> out;
    script::Reader reader(in, path, script::Dialect::Window);
    script::Command c;
    std::string problem;
    while (reader.next(c, problem)) out.push_back(std::move(c));
    // next() returns false both at the end and at a bad line; only the message tells them apart.
    if (!problem.empty()) {
        if (error) *error = problem;
        return std::nullopt;
    }
    return out;
}

}  // namespace desktop
