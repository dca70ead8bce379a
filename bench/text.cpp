// Cost of measuring and drawing labels: layout alone (every content-size query), a warm
// redraw of a decorated label at 1x and 2x, and the first draw with an empty font cache.
#include <benchmark/benchmark.h>

#include "engine/text/text_layout.h"
#include "engine/text/text_raster.h"

namespace {

// Leaves everything but font and size at the TextStyle defaults, so each benchmark adds just the
// options it measures.
engine::TextStyle style(float size) {
    engine::TextStyle st;
    st.fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    st.fontSize = size;
    return st;
}

const char* kParagraph =
    "Four players in two partnerships play tricks; the tens score, and the side that takes "
    "more of them wins the hand. Follow suit when you can, trump when you cannot.";

void BM_LayoutShortLabel(benchmark::State& state) {
    engine::TextStyle st = style(48);
    // DoNotOptimize keeps the compiler from dropping a layout whose result nobody reads. The style
    // is built before the loop, so its cost stays out of the timing.
    for (auto _ : state) benchmark::DoNotOptimize(engine::layoutText("Score: 120", st));
}
BENCHMARK(BM_LayoutShortLabel);

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    engine::TextStyle st = style(36);
    // The box gives the paragraph limits to be laid out in, unlike the short label, which sets
    // none.
    st.box = {900, 400};
    st.hAlign = engine::TextHAlign::Center;
    for (auto _ : state) benchmark::DoNotOptimize(engine::layoutText(kParagraph, st));
}
BENCHMARK(BM_LayoutWrappedParagraph);

void BM_RasterDecoratedLabel(benchmark::State& state) {
    engine::TextStyle st = style(64);
    st.outlineWidth = 3;
    st.shadow = true;
    st.underline = true;
    const float scale = static_cast<float>(state.range(0));
    // Laid out once, outside the loop: the timing covers rasterizing alone, at the scale given by
    // the benchmark argument.
    engine::TextLayout layout = engine::layoutText("Partner wins the trick!", st);
    for (auto _ : state) benchmark::DoNotOptimize(engine::rasterizeText(layout, st, scale));
    // One more untimed draw gives the bitmap size. At four bytes per pixel, an rgba buffer of 4000
    // bytes counts as 1000 pixels.
    state.counters["pixels"] =
        static_cast<double>(engine::rasterizeText(layout, st, scale).rgba.size() / 4);
}
BENCHMARK(BM_RasterDecoratedLabel)->Arg(1)->Arg(2);

void BM_FirstDrawWithEmptyCache(benchmark::State& state) {
    engine::TextStyle st = style(48);
    for (auto _ : state) {
        // Built inside the loop so that every iteration starts empty; moved outside, only the
        // first would. Creating and destroying the cache is therefore timed too.
        engine::FontCache cache;
        engine::TextLayout layout = engine::layoutText("Score: 120", st, cache);
        benchmark::DoNotOptimize(engine::rasterizeText(layout, st, 1, cache));
    }
}
BENCHMARK(BM_FirstDrawWithEmptyCache);

}  // namespace

BENCHMARK_MAIN();
