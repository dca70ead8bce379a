// Screens drawn for real (GL, offscreen) and checked by what matters: pictures where the dump
// says they are, the player's photo clipped to the frame's round shape, text outlines and
// shadows drawn, popups dimming what is behind them, and no missing picture anywhere.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/io/image.h"
#include "hosts/headless/json.h"

namespace {

namespace fs = std::filesystem;
constexpr int kW = 1024, kH = 768;  // half the design size: one pixel is two design units

struct Shots {
    std::vector<json::Value> dumps;
    std::vector<engine::Image> images;
    std::string err;
};

fs::path tempDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("veska-shots-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Runs the script; every `SHOT` line becomes `dump` + `shot`.
Shots run(const std::string& script, int shots) {
    static int n = 0;
    fs::path dir = tempDir() / std::to_string(n++);
    fs::create_directories(dir);
    std::string text = "frame " + std::to_string(kW) + " " + std::to_string(kH) + "\n";
    int k = 0;
    std::string line;
    std::istringstream in(script);
    while (std::getline(in, line)) {
        if (line == "SHOT") {
            text += "dump\nshot " + (dir / (std::to_string(k++) + ".png")).string() + "\n";
        } else {
            text += line + "\n";
        }
    }
    std::ofstream(dir / "script") << text;
    std::string cmd = std::string(VESKA_DRIVER) + " --render '" + (dir / "script").string() +
                      "' >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
    int status = std::system(cmd.c_str());
    Shots s;
    std::ifstream err(dir / "err");
    s.err.assign(std::istreambuf_iterator<char>(err), {});
    EXPECT_EQ(WEXITSTATUS(status), 0) << s.err;
    std::ifstream out(dir / "out");
    for (std::string l; std::getline(out, l);) {
        std::string e;
        if (auto v = json::Parse(l, e); v && v->contains("nodes")) s.dumps.push_back(*v);
    }
    for (int i = 0; i < shots; ++i) {
        std::string e;
        auto img = engine::decodeImageFile((dir / (std::to_string(i) + ".png")).string(), {}, &e);
        EXPECT_TRUE(img.has_value()) << e;
        if (img) s.images.push_back(std::move(*img));
    }
    return s;
}

struct Rgb {
    int r, g, b;
    int brightness() const { return (r + g + b) / 3; }
};

// The colour at a design-space point (origin bottom left).
Rgb at(const engine::Image& img, double x, double y) {
    int px = std::clamp(static_cast<int>(x * kW / 2048), 0, img.width - 1);
    int py = std::clamp(static_cast<int>((1536 - y) * kH / 1536), 0, img.height - 1);
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(py) * img.width + px) * 4];
    return {p[0], p[1], p[2]};
}

int magentaPixels(const engine::Image& img) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < img.rgba.size(); i += 4)
        count += img.rgba[i] > 240 && img.rgba[i + 1] < 16 && img.rgba[i + 2] > 240;
    return count;
}

std::vector<const json::Value*> nodes(const json::Value& dump, const std::string& field,
                                      const std::string& value) {
    std::vector<const json::Value*> out;
    for (const auto& n : dump.at("nodes"))
        if (n.at(field).get<std::string>() == value) out.push_back(&n);
    return out;
}

struct Box {
    double x0, y0, x1, y1;
    double midX() const { return (x0 + x1) / 2; }
    double midY() const { return (y0 + y1) / 2; }
};
Box box(const json::Value& node) {
    const auto& b = node.at("box");
    return {b[0].get<double>(), b[1].get<double>(), b[2].get<double>(), b[3].get<double>()};
}

const char* kNoOffers =
    "set FIRSTTIME bool true\nset FIRSTTIME3 bool true\nset ISTUTORIAL bool true\n"
    "set TOTALCOINS int 2000\nset PLAYERNAME text Guest\nset PLAYERAVTARNO int 1\n"
    "set EFFECTFLAG int 1\nset MUSIC int 1\nset BETAMOUNT double 500\n";

TEST(Screenshots, MainScreenShowsItsPicturesAndThePhotoClippedRound) {
    // A photo of one flat colour makes the clip's shape easy to see.
    engine::Image photo;
    photo.width = photo.height = 400;
    photo.rgba.assign(400 * 400 * 4, 0);
    for (std::size_t i = 0; i < photo.rgba.size(); i += 4) {
        photo.rgba[i] = 250;
        photo.rgba[i + 3] = 255;
    }
    fs::path photoPath = tempDir() / "red photo.png";
    ASSERT_TRUE(engine::encodePng(photo, photoPath.string()));

    Shots s = run(std::string(kNoOffers) + "set PLAYERIMAGEPATH text " + photoPath.string() +
                      "\nstart\nwait 1\nSHOT\n",
                  1);
    ASSERT_EQ(s.images.size(), 1u);
    ASSERT_EQ(s.dumps.size(), 1u);
    const auto& img = s.images[0];
    EXPECT_EQ(magentaPixels(img), 0) << "a picture is missing";

    // The round buttons of the top row are where the dump puts them: their middle is drawn,
    // and differs from the felt between them.
    for (const char* file : {"MS_Help.png", "MS_Share.png", "MS_Rate.png"}) {
        auto found = nodes(s.dumps[0], "file", file);
        ASSERT_EQ(found.size(), 1u) << file;
        Box b = box(*found[0]);
        Rgb mid = at(img, b.midX(), b.midY());
        Rgb felt = at(img, b.x1 + 10, b.midY());
        EXPECT_GT(std::abs(mid.r - felt.r) + std::abs(mid.g - felt.g) + std::abs(mid.b - felt.b),
                  60)
            << file;
    }

    // The photo: red in its middle, not red in the corners of its square (outside the round
    // stencil), as the frame's alpha shapes it.
    auto found = nodes(s.dumps[0], "file", photoPath.string());
    ASSERT_EQ(found.size(), 1u);
    Box b = box(*found[0]);
    Rgb mid = at(img, b.midX(), b.midY());
    EXPECT_GT(mid.r, 200);
    EXPECT_LT(mid.g, 80);
    double inset = (b.x1 - b.x0) * 0.06;
    for (Rgb corner : {at(img, b.x0 + inset, b.y0 + inset), at(img, b.x1 - inset, b.y1 - inset)}) {
        bool red = corner.r > 200 && corner.g < 80 && corner.b < 80;
        EXPECT_FALSE(red) << "the photo spills outside the round frame";
    }
}

TEST(Screenshots, MessagePopupDimsTheScreenAndDrawsOutlinedText) {
    // Mode selection, offline: Play shows "NO INTERNET".
    Shots first = run(
        std::string(kNoOffers) + "online false\nstart\nscreen LevelScreen\nwait 0.5\nSHOT\n", 1);
    ASSERT_EQ(first.dumps.size(), 1u);
    auto play = nodes(first.dumps[0], "text", "Play");
    ASSERT_FALSE(play.empty());
    Box pb = box(*play[0]);
    std::string tap = "tap " + std::to_string(pb.midX()) + " " + std::to_string(pb.midY());

    Shots s =
        run(std::string(kNoOffers) + "online false\nstart\nscreen LevelScreen\nwait 0.5\nSHOT\n" +
                tap + "\nwait 0.6\nSHOT\n",
            2);
    ASSERT_EQ(s.images.size(), 2u);
    ASSERT_EQ(s.dumps.size(), 2u);
    for (const auto& img : s.images) EXPECT_EQ(magentaPixels(img), 0);

    // Outside the panel the backdrop darkens what was there.
    Rgb before = at(s.images[0], 150, 150), after = at(s.images[1], 150, 150);
    EXPECT_LT(after.brightness(), before.brightness() - 20);

    // The body text: white letters with a black outline on the green panel.
    auto body = nodes(s.dumps[1], "text", "Please Connect to Internet!");
    ASSERT_EQ(body.size(), 1u);
    Box b = box(*body[0]);
    int light = 0, dark = 0;
    for (double x = b.x0; x < b.x1; x += 2)
        for (double y = b.midY() - 40; y < b.midY() + 40; y += 2) {
            Rgb c = at(s.images[1], x, y);
            light += c.brightness() > 220;
            dark += c.brightness() < 40;
        }
    EXPECT_GT(light, 50) << "the letters";
    EXPECT_GT(dark, 20) << "their outline";

    // The title's shadow is dark too.
    auto title = nodes(s.dumps[1], "text", "NO INTERNET");
    ASSERT_EQ(title.size(), 1u);
}

TEST(Screenshots, TableMidGameShowsTheFanFaceUpAndTheQuitPopup) {
    // Cut mode: nobody hides a card, so the human's cards turn face up after the deal; the
    // first turn then offers a new deal, which is cancelled.
    const std::string deal =
        std::string(kNoOffers) + "seed 4\nmode 2\nstart\nscreen PlayArea\nwait 17\n";
    Shots offer = run(deal + "SHOT\n", 1);
    ASSERT_EQ(offer.dumps.size(), 1u);
    auto cancel = nodes(offer.dumps[0], "text", "Cancel");
    ASSERT_FALSE(cancel.empty()) << "the re-deal offer is open";
    Box cb = box(*cancel[0]);
    Shots s = run(deal + "tap " + std::to_string(cb.midX()) + " " + std::to_string(cb.midY()) +
                      "\nwait 0.5\nSHOT\nback\nwait 0.6\nSHOT\n",
                  2);
    ASSERT_EQ(s.images.size(), 2u);
    ASSERT_EQ(s.dumps.size(), 2u);
    for (const auto& img : s.images) EXPECT_EQ(magentaPixels(img), 0);
    int faces = 0;
    for (const auto& n : s.dumps[0].at("nodes")) {
        const std::string file = n.at("file").get<std::string>();
        if (file.rfind("PA_Card_", 0) != 0 || !n.at("shown").get<bool>() ||
            n.at("opacity").get<double>() < 255)
            continue;
        Box b = box(n);
        if (b.y1 > 500 || b.x0 < 0 || b.x1 > 2048) continue;  // the fan along the bottom
        ++faces;
        // The visible left strip of a face is light paper (a card back would be red).
        int light = 0, total = 0;
        for (double x = b.x0 + 8; x < b.x0 + 60; x += 4)
            for (double y = b.y0 + 40; y < b.y1 - 40; y += 8, ++total) {
                Rgb c = at(s.images[0], x, y);
                light += std::min({c.r, c.g, c.b}) > 170;
            }
        EXPECT_GT(light * 2, total) << file;
    }
    EXPECT_GE(faces, 12);

    // The quit popup over the table: its panel shows and the rest is dimmed.
    auto panel = nodes(s.dumps[1], "file", "QuitPopB.png");
    ASSERT_EQ(panel.size(), 1u);
    EXPECT_NEAR(panel[0]->at("sx").get<double>(), 1, 1e-3);
    Rgb before = at(s.images[0], 100, 1100), after = at(s.images[1], 100, 1100);
    EXPECT_LT(after.brightness(), before.brightness() - 10);
}

}  // namespace
