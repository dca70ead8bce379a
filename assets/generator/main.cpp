// veska-assetgen: writes every picture, sound, font, particle and data file of the game into
// one folder, and a manifest of them.
//
//   veska-assetgen --out DIR [--face KIND=FILE]... [--ship NAME=FILE]... [--manifest FILE]
//   veska-assetgen --contact-sheet DIR      (also writes screen previews beside it)
//
// KIND is display, bold, sans or sansbold: the faces baked text is drawn with. --ship copies a
// file (a font or its licence) into DIR under NAME.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assets.h"
#include "contact_sheet.h"
#include "preview.h"

namespace fs = std::filesystem;
using namespace art;

namespace {

// Works through an error code, so a missing source or a full disk comes back as false instead of
// an exception. That matters because main runs this on worker threads, where an escaping exception
// would end the whole program. An existing target is replaced, so a second run into the same
// folder works.
bool copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        std::fprintf(stderr, "assetgen: cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

std::string manifestText(const Assets& all) {
    std::string s =
        "# Asset manifest\n\n"
        "Every file the game loads, as the asset generator writes it into the asset folder.\n"
        "Sizes are in pixels; one pixel is one design unit of the 2048 x 1536 screen unless\n"
        "the game scales the sprite. The last column says what fixes the size.\n\n"
        "| File | Size | Why |\n|---|---|---|\n";
    for (const Asset& a : all) {
        // Entries without a picture size carry a width of 0, as the shipped files do, and show "-"
        // in the size column.
        std::string size = a.w > 0 ? std::to_string(a.w) + " x " + std::to_string(a.h) : "-";
        s += "| " + a.name + " | " + size + " | " + a.why + " |\n";
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out, manifest, sheetDir;
    std::vector<std::pair<std::string, std::string>> ship;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop's own ++i
        // then steps past the value. An option at the end of the line has no value and ends the
        // program with status 2.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--out") {
            out = value();
        } else if (a == "--manifest") {
            manifest = value();
        } else if (a == "--contact-sheet") {
            sheetDir = value();
        } else if (a == "--face" || a == "--ship") {
            std::string v = value();
            // Splits at the first '=' so the file part may contain more of them: "a=b=c" gives the
            // name "a" and the file "b=c".
            auto eq = v.find('=');
            if (eq == std::string::npos) {
                std::fprintf(stderr, "assetgen: %s expects NAME=FILE, got '%s'\n", a.c_str(),
                             v.c_str());
                return 2;
            }
            std::string k = v.substr(0, eq), f = v.substr(eq + 1);
            if (a == "--ship") {
                ship.emplace_back(k, f);
            } else if (k == "display") {
                setFontFile(Face::Display, f);
            } else if (k == "bold") {
                setFontFile(Face::Bold, f);
            } else if (k == "sans") {
                setFontFile(Face::Sans, f);
            } else if (k == "sansbold") {
                setFontFile(Face::SansBold, f);
            } else {
                std::fprintf(stderr, "assetgen: unknown face kind '%s'\n", k.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "assetgen: unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    // This mode returns before the check for --out, so it needs no output folder. Its exit status
    // comes from the contact sheet alone.
    if (!sheetDir.empty()) {
        bool ok = writeContactSheet(sheetDir);
        writePreviews(sheetDir);
        return ok ? 0 : 1;
    }
    if (out.empty()) {
        std::fprintf(stderr,
                     "usage: veska-assetgen --out DIR [--face KIND=FILE]... "
                     "[--ship NAME=FILE]... [--manifest FILE]\n");
        return 2;
    }

    Assets all;
    addTablePictures(all);
    addPanelPictures(all);
    addScreenPictures(all);
    addCardPictures(all);
    addAvatarPictures(all);
    addSounds(all);
    addDataFiles(all);
    for (const auto& [name, file] : ship) {
        bool licence = name.find("LICENSE") != std::string::npos;
        // The lambda keeps its own copy of the source path under a new name, since C++17 does not
        // let a structured binding be captured directly.
        all.push_back({name, 0, 0, licence ? "licence of the font beside it" : "font, from " + file,
                       [src = file](const std::string& path) { return copyFile(src, path); }});
    }
    // Sorting fixes the order of the manifest rows. It has to come before the index list below is
    // built, because that list refers to positions in this vector.
    std::sort(all.begin(), all.end(),
              [](const Asset& x, const Asset& y) { return x.name < y.name; });

    std::error_code ec;
    // Missing parents are created too, so this also makes the output folder itself. The folders
    // must exist before the workers start writing into them.
    for (const char* folder : {"fonts", "deck4"}) fs::create_directories(fs::path(out) / folder, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }

    // The biggest pictures take longest: start them first, then share the rest out.
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Only the indices are reordered, which leaves the assets in name order for the manifest.
    // Entries of size 0 x 0 sink to the end.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        return static_cast<long>(all[x].w) * all[x].h > static_cast<long>(all[y].w) * all[y].h;
    });
    auto start = std::chrono::steady_clock::now();
    std::atomic<size_t> next{0};
    std::atomic<int> failures{0};
    std::mutex logMu;
    auto worker = [&] {
        // fetch_add hands out every position once, so no two threads make the same file and a
        // thread that finishes early takes the next one. A worker stops when its number reaches
        // the size of the list.
        for (size_t k; (k = next.fetch_add(1)) < order.size();) {
            const Asset& a = all[order[k]];
            // Several make functions run at the same moment, so whatever they share must tolerate
            // use from more than one thread.
            if (!a.make((fs::path(out) / a.name).string())) {
                std::lock_guard<std::mutex> lock(logMu);
                std::fprintf(stderr, "assetgen: failed to write %s\n", a.name.c_str());
                ++failures;
            }
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; max still gives one worker.
    unsigned n = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < n; ++i) pool.emplace_back(worker);
    // The workers use locals of main by reference, and the failure count is final only after the
    // last join.
    for (auto& t : pool) t.join();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string text = manifestText(all);
    std::ofstream(fs::path(out) / "MANIFEST.md") << text;
    if (!manifest.empty()) std::ofstream(manifest) << text;
    std::fprintf(stderr, "assetgen: %zu files in %s (%.1f s on %u threads)\n", all.size(),
                 out.c_str(), secs, n);
    return failures == 0 ? 0 : 1;
}
