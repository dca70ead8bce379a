// Costs on the paths a player waits for: opening a photo (decode, shrink), loading a data
// file, saving the settings.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/io/image.h"
#include "engine/io/plist.h"
#include "engine/storage/settings_store.h"

namespace {

// Times four engine jobs: shrinking a picture, decoding a PNG, parsing a plist and flushing a
// settings store. Inputs are built before each timed loop, so only the engine call is measured,
// except that the settings loop also changes one value per save. The cases that need files name
// them through tempFile and delete them after the loop. Pixel noise comes from a fixed start
// value, so each run handles the same picture.
engine::Image noisyPicture(int w, int h) {
    engine::Image img{w, h, {}};
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::uint32_t x = 12345;
    for (auto& b : img.rgba) {
        // Unsigned arithmetic wraps modulo 2^32 by design. The top byte is kept because the low
        // bits of such a generator repeat quickly; the first step gives 3554416254, so the first
        // byte is 211.
        x = x * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return img;
}

// The process id in the name keeps two runs at the same time off each other's files.
std::string tempFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("bench-") + std::to_string(getpid()) + "-" + name))
        .string();
}

void ScaleDownCameraPhoto(benchmark::State& state) {
    engine::Image photo = noisyPicture(4032, 3024);
    for (auto _ : state) benchmark::DoNotOptimize(engine::scaleDown(photo, 1024));
    // Items are source pixels, so the rate does not depend on the target size.
    state.SetItemsProcessed(state.iterations() * 4032 * 3024);
}
BENCHMARK(ScaleDownCameraPhoto)->Unit(benchmark::kMillisecond);

void DecodeScreenSizedPng(benchmark::State& state) {
    std::string path = tempFile("screen.png");
    engine::encodePng(noisyPicture(2048, 1536), path);
    for (auto _ : state) benchmark::DoNotOptimize(engine::decodeImageFile(path));
    std::filesystem::remove(path);
}
BENCHMARK(DecodeScreenSizedPng)->Unit(benchmark::kMillisecond);

void ParsePlist(benchmark::State& state) {
    std::string xml = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>\n";
    for (int i = 0; i < state.range(0); ++i) {
        // One entry takes the parser through a nested dict, an integer, an escaped ampersand, a
        // real and an empty-element boolean.
        xml += "<key>frame" + std::to_string(i) + "</key><dict><key>x</key><integer>" +
               std::to_string(i) + "</integer><key>name</key><string>card &amp; " +
               std::to_string(i) +
               "</string><key>scale</key><real>0.75</real><key>on</key><true/></dict>\n";
    }
    xml += "</dict></plist>\n";
    for (auto _ : state) benchmark::DoNotOptimize(engine::parsePlist(xml));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(xml.size()));
}
BENCHMARK(ParsePlist)->Arg(100)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One save of a typical store (a few dozen keys) with its two synced writes.
void FlushSettings(benchmark::State& state) {
    std::string path = tempFile("settings");
    engine::SettingsStore store(path);
    for (int i = 0; i < 40; ++i) store.setInt("key" + std::to_string(i), i);
    store.setString("name", "Zoë");
    int n = 0;
    for (auto _ : state) {
        // The count goes up before each flush, so no save repeats the contents of the one before.
        store.setInt("coins", ++n);
        if (!store.flush()) state.SkipWithError("flush failed");
    }
    for (const char* suffix : {"", ".bak"}) std::filesystem::remove(path + suffix);
}
BENCHMARK(FlushSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
