// Checks of the generated asset folder: every file the game loads is there, pictures decode at
// the sizes the manifest promises, fonts load, the names file and the particle effects hold
// what the game reads, the sounds are real MP3 streams of a sensible length, and a second run
// of the generator writes the same bytes.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/io/image.h"
#include "engine/io/plist.h"
#include "engine/particles/particle_config.h"
#include "engine/text/font_face.h"

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = VESKA_DEFAULT_ASSET_DIR;
const fs::path kManifest = fs::path(VESKA_SOURCE_DIR) / "assets" / "MANIFEST.md";

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Row {
    std::string name;
    int w = 0, h = 0;
};

// The rows of a manifest table: "| name | W x H | why |" (size "-" for files that are no
// pictures).
std::vector<Row> manifestRows(const std::string& text) {
    std::vector<Row> rows;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| ", 0) != 0 || line.rfind("| File ", 0) == 0) continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream cs(line.substr(1));
        while (std::getline(cs, cell, '|')) {
            auto b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        }
        if (cells.size() < 3) continue;
        Row r;
        r.name = cells[0];
        if (cells[1] != "-") std::sscanf(cells[1].c_str(), "%d x %d", &r.w, &r.h);
        rows.push_back(r);
    }
    return rows;
}

// Every file name the game asks for, with the numbered families spelled out.
std::vector<std::string> namesTheGameLoads() {
    std::vector<std::string> n = {
        "BackBtn.png", "BlackF.png", "CIWhiteB.png", "Coin_Particle.png", "Coin_Particle.plist",
        "CompToolPar.plist", "EditBtn.png", "EditCoinPlus.png", "GreenF.png", "LC_Coin1.png",
        "LC_Coin2.png", "LC_FB1.png", "LC_FB2.png", "LC_Popup.png", "MS_DSBtn1.png",
        "MS_DSBtn2.png", "MS_FreeCoinBtnB.png", "MS_FreeCoinBtnT.png", "MS_Help.png",
        "MS_LS_BG.jpg", "MS_LS_BetP.png", "MS_LS_Minus.png", "MS_LS_ModeSelTick.png",
        "MS_LS_Play.png", "MS_LS_Plus.png", "MS_LS_TPanel.png", "MS_ModeBtn1.png",
        "MS_ModeBtn2.png", "MS_Mute.png", "MS_PlayerPanel.png", "MS_Rate.png", "MS_Share.png",
        "MS_Sound.png", "MsgBG.png", "MsgOkay.png", "MsgPop.png", "Names.plist", "PA_BG.jpg",
        "PA_BetPanel.png", "PA_CardBack.png", "PA_CoinPanelB.png", "PA_HandsCntPanel_1.png",
        "PA_HandsCntPanel_2.png", "PA_PlayTable.png", "PA_PlayerFrame.png", "PA_PlayerFrameF.png",
        "PA_PlayerNamePanel.png", "PA_PlayerTick.png", "PA_SJPanel.png", "PA_WLText1.png",
        "PA_WLText2.png", "PD_Coin.png", "PD_GPlayed.png", "PD_GWon.png", "PD_NamePanel.png",
        "P_Close.png", "Profile_AvtBtn.png", "Profile_CamBtn.png", "Profile_GalBtn.png",
        "Profile_Panel.png", "QuitPopB.png", "QuitPopN.png", "QuitPopY.png", "Shop_BackBtn.png",
        "Shop_Box.png", "Shop_Icon1.png", "Shop_Panel.png", "TurnRing.png", "VeskabandText.png",
        "WhiteB.png",
        // fonts
        "COINY-REGULAR.TTF", "LilitaOne-Regular.ttf", "Roboto-Regular.ttf", "fonts/arial.ttf",
        // sounds
        "ButtonTapSFX.mp3", "ToolTapSFX.mp3", "ZoomInSFX.mp3", "ZoomOutSFX.mp3", "dealt_card.mp3",
        "throw_card.mp3", "throw_veska.mp3", "hath_coming.mp3", "veska_won.mp3",
        "oppo_veska_won.mp3", "Sucess_Snd.mp3", "Failed_Snd.mp3", "magic_collect.mp3",
        "hukum_open.mp3"};
    for (int s = 1; s <= 4; ++s) {
        for (int v = 1; v <= 13; ++v)
            n.push_back("PA_Card_" + std::to_string(s) + "_" + std::to_string(v) + ".png");
        n.push_back("PA_SJ_SignIcon_" + std::to_string(s) + ".png");
        n.push_back("LC_MBox" + std::to_string(s) + ".png");
        n.push_back("VeskaWonText" + std::to_string(s) + ".png");
        n.push_back("P" + std::to_string(s) + "_Btn.png");
        n.push_back("P" + std::to_string(s) + "_Size1.png");
        n.push_back("P" + std::to_string(s) + "_Size2.png");
    }
    for (int i = 1; i <= 100; ++i) n.push_back("PA_PlayerIcon_" + std::to_string(i) + ".png");
    return n;
}

engine::Image decoded(const std::string& name) {
    std::string error;
    auto img = engine::decodeImageFile((kAssets / name).string(), {}, &error);
    EXPECT_TRUE(img.has_value()) << error;
    return img ? *img : engine::Image{};
}

int alphaAt(const engine::Image& img, int x, int y) {  // y counted from the top
    return img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3];
}

}  // namespace

TEST(AssetManifest, CommittedManifestMatchesTheGeneratedOne) {
    ASSERT_TRUE(fs::exists(kManifest)) << kManifest;
    ASSERT_TRUE(fs::exists(kAssets / "MANIFEST.md")) << "assets were not generated";
    // The generator writes the manifest it worked from; the committed copy must be that one,
    // so a change of size or file list is reviewed together with the code.
    EXPECT_EQ(readFile(kManifest), readFile(kAssets / "MANIFEST.md"))
        << "assets/MANIFEST.md is out of date: copy " << (kAssets / "MANIFEST.md");
}

TEST(AssetManifest, EveryListedFileExistsAndPicturesHaveTheirSize) {
    auto rows = manifestRows(readFile(kManifest));
    ASSERT_GT(rows.size(), 250u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_TRUE(fs::exists(kAssets / r.name));
        EXPECT_GT(fs::file_size(kAssets / r.name), 0u);
        if (r.w == 0) continue;
        engine::Image img = decoded(r.name);
        EXPECT_EQ(img.width, r.w);
        EXPECT_EQ(img.height, r.h);
    }
}

TEST(AssetManifest, EveryFileTheGameLoadsIsListedAndPresent) {
    std::set<std::string> listed;
    for (const Row& r : manifestRows(readFile(kManifest))) listed.insert(r.name);
    for (const std::string& name : namesTheGameLoads()) {
        EXPECT_TRUE(listed.count(name)) << name << " is missing from the manifest";
        EXPECT_TRUE(fs::exists(kAssets / name)) << name << " was not generated";
    }
}

TEST(AssetGenerator, RunningItAgainGivesTheSameBytes) {
    // Fixed seeds and no clock: a second run writes exactly the files of the build.
    fs::path again =
        fs::temp_directory_path() / ("veska-assets-again-" + std::to_string(::getpid()));
    fs::remove_all(again);
    std::string cmd = std::string(ASSETGEN_COMMAND) + " --out " + again.string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    int compared = 0;
    for (const Row& r : manifestRows(readFile(kManifest))) {
        ASSERT_TRUE(fs::exists(again / r.name)) << r.name;
        EXPECT_TRUE(readFile(again / r.name) == readFile(kAssets / r.name))
            << r.name << " differs between two runs";
        ++compared;
    }
    EXPECT_GT(compared, 250);
    fs::remove_all(again);
}

TEST(AssetPictures, ShapesThatTheLayoutsRelyOn) {
    // The frame's alpha is the avatar's clip: filled inside, transparent outside.
    engine::Image frame = decoded("PA_PlayerFrame.png");
    ASSERT_FALSE(frame.empty());
    const int mid = frame.width / 2;
    EXPECT_EQ(alphaAt(frame, mid, mid), 255);
    EXPECT_EQ(alphaAt(frame, 2, 2), 0);
    EXPECT_EQ(alphaAt(frame, frame.width - 3, frame.height - 3), 0);
    // A photo is scaled to 197 wide; it must cover the clip, the frame at 0.85.
    EXPECT_LE(frame.width * 0.85, 197.0);
    // Avatars fill the clip without spilling far over the ring.
    engine::Image avatar = decoded("PA_PlayerIcon_1.png");
    EXPECT_NEAR(avatar.width, frame.width * 0.85, 6.0);
    // The front ring lets the photo show through its middle.
    engine::Image ring = decoded("PA_PlayerFrameF.png");
    ASSERT_FALSE(ring.empty());
    EXPECT_EQ(alphaAt(ring, ring.width / 2, ring.height / 2), 0);
    EXPECT_EQ(alphaAt(ring, ring.width / 2, 8), 255);
    // Card faces are opaque to their edges' middle, the backgrounds opaque everywhere.
    engine::Image card = decoded("PA_Card_1_10.png");
    ASSERT_FALSE(card.empty());
    EXPECT_EQ(alphaAt(card, 90, 125), 255);
    EXPECT_EQ(alphaAt(card, 3, 125), 255);
    // The dim must darken without hiding.
    engine::Image dim = decoded("MsgBG.png");
    ASSERT_FALSE(dim.empty());
    EXPECT_GT(alphaAt(dim, 100, 100), 100);
    EXPECT_LT(alphaAt(dim, 100, 100), 230);
    // One colour, written so the header says so: the game draws it without decoding.
    auto header = engine::probeImageFile((kAssets / "MsgBG.png").string());
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->flat);
    EXPECT_EQ(header->colour[3], alphaAt(dim, 100, 100));
}

TEST(AssetPictures, AvatarsAreRoundAndAllDifferent) {
    std::set<std::vector<std::uint8_t>> seen;
    for (int i = 1; i <= 100; ++i) {
        SCOPED_TRACE(i);
        engine::Image a = decoded("PA_PlayerIcon_" + std::to_string(i) + ".png");
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(alphaAt(a, 1, 1), 0);
        EXPECT_EQ(alphaAt(a, a.width / 2, a.height / 2), 255);
        EXPECT_TRUE(seen.insert(a.rgba).second) << "avatar " << i << " repeats another";
    }
}

TEST(AssetFonts, EveryShippedFontLoadsWithTheLettersTheGameWrites) {
    FT_Library lib = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    for (const char* name :
         {"COINY-REGULAR.TTF", "LilitaOne-Regular.ttf", "Roboto-Regular.ttf", "fonts/arial.ttf"}) {
        SCOPED_TRACE(name);
        std::string error;
        auto face = engine::FontFace::load(lib, (kAssets / name).string(), error);
        ASSERT_TRUE(face) << error;
        EXPECT_TRUE(face->drawable());
        for (char32_t cp : std::u32string(U"AZaz09%!?:,.-+'"))
            EXPECT_NE(face->glyphIndex(cp), 0u)
                << "no glyph for U+" << std::hex << static_cast<unsigned>(cp);
        std::string stem = fs::path(name).replace_extension("").string();
        EXPECT_TRUE(fs::exists(kAssets / (stem + ".LICENSE.txt"))) << "licence beside " << name;
    }
    FT_Done_FreeType(lib);
}

TEST(AssetData, NamesFileHoldsTwoHundredShortDistinctNames) {
    std::string error;
    engine::PlistResult r = engine::parsePlist(readFile(kAssets / "Names.plist"));
    ASSERT_TRUE(r.ok()) << r.error;
    const engine::ValueMap& names = r.value.asMap();
    EXPECT_EQ(names.size(), 200u);
    std::set<std::string> distinct;
    for (int i = 1; i <= 200; ++i) {
        const engine::Value& v = r.value[std::to_string(i)];
        ASSERT_TRUE(v.isString()) << "key " << i;
        std::string s = v.asString();
        EXPECT_FALSE(s.empty()) << "key " << i;
        EXPECT_LE(s.size(), 9u) << s << " does not fit a name plate";
        distinct.insert(s);
    }
    EXPECT_EQ(distinct.size(), 200u);
}

TEST(AssetData, ParticleFilesHoldEveryKeyOfTheRightKind) {
    const char* reals[] = {"duration",
                           "emissionRate",
                           "lifespan",
                           "lifespanVariance",
                           "angle",
                           "angleVariance",
                           "speed",
                           "speedVariance",
                           "gravityX",
                           "gravityY",
                           "positionVarianceX",
                           "positionVarianceY",
                           "startSize",
                           "startSizeVariance",
                           "endSize",
                           "endSizeVariance",
                           "rotationStart",
                           "rotationStartVariance",
                           "rotationEnd",
                           "rotationEndVariance",
                           "radialAcceleration",
                           "tangentialAcceleration"};
    const char* colours[] = {"startColor", "startColorVariance", "endColor", "endColorVariance"};
    for (const char* file : {"Coin_Particle.plist", "CompToolPar.plist"}) {
        SCOPED_TRACE(file);
        engine::PlistResult r = engine::parsePlist(readFile(kAssets / file));
        ASSERT_TRUE(r.ok()) << r.error;
        const engine::Value& m = r.value;
        ASSERT_TRUE(m["texture"].isString());
        EXPECT_TRUE(fs::exists(kAssets / m["texture"].asString())) << m["texture"].asString();
        EXPECT_TRUE(m["maxParticles"].isInt());
        EXPECT_GT(m["maxParticles"].asInt(), 0);
        for (const char* k : reals) EXPECT_TRUE(m[k].isDouble()) << k;
        for (const char* k : colours) {
            ASSERT_TRUE(m[k].isArray()) << k;
            ASSERT_EQ(m[k].asArray().size(), 4u) << k;
            for (const engine::Value& c : m[k].asArray()) {
                EXPECT_TRUE(c.isDouble()) << k;
                EXPECT_GE(c.asDouble(), 0.0) << k;
                EXPECT_LE(c.asDouble(), 1.0) << k;
            }
        }
        EXPECT_TRUE(m["blendAdditive"].isBool());
        // A burst that ends: the effect is started for a moment, not left running.
        EXPECT_GT(m["duration"].asDouble(), 0.0);
        EXPECT_GT(m["emissionRate"].asDouble() * m["lifespan"].asDouble(), 10.0);
        // The particle system reads the effect as written, nothing clamped away.
        engine::ParticleConfig cfg = engine::ParticleConfig::fromValueMap(m.asMap());
        EXPECT_EQ(cfg.texture, m["texture"].asString());
        EXPECT_EQ(cfg.maxParticles, m["maxParticles"].asInt());
        EXPECT_FLOAT_EQ(cfg.duration, m["duration"].asFloat());
        EXPECT_FLOAT_EQ(cfg.emissionRate, m["emissionRate"].asFloat());
        EXPECT_FLOAT_EQ(cfg.speed, m["speed"].asFloat());
        EXPECT_FLOAT_EQ(cfg.gravityY, m["gravityY"].asFloat());
        EXPECT_FLOAT_EQ(cfg.endSize, m["endSize"].asFloat());
        EXPECT_FLOAT_EQ(cfg.startColor.g, m["startColor"].asArray()[1].asFloat());
        EXPECT_EQ(cfg.blendAdditive, m["blendAdditive"].asBool());
    }
}

// Walks the MPEG audio frames of a file: a real stream is a chain of valid frame headers.
// Returns the playing time in seconds, or a negative number for a broken stream.
double mp3Seconds(const std::string& bytes) {
    static const int kbps[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates[4] = {44100, 48000, 32000, 0};
    size_t pos = 0;
    int frames = 0, rate = 0;
    if (bytes.compare(0, 3, "ID3") == 0 && bytes.size() > 10)
        pos = 10 + ((bytes[6] & 0x7f) << 21 | (bytes[7] & 0x7f) << 14 | (bytes[8] & 0x7f) << 7 |
                    (bytes[9] & 0x7f));
    while (pos + 4 <= bytes.size()) {
        auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[pos + i]); };
        // MPEG-1 Layer III: sync 11 bits, version 11, layer 01.
        if (b(0) != 0xff || (b(1) & 0xfe) != 0xfa) return -1;
        int br = kbps[b(2) >> 4], sr = rates[(b(2) >> 2) & 3], pad = (b(2) >> 1) & 1;
        if (br == 0 || sr == 0) return -1;
        rate = sr;
        pos += 144 * br * 1000 / sr + pad;
        ++frames;
    }
    return frames > 0 && rate > 0 ? frames * 1152.0 / rate : -1;
}

TEST(AssetSounds, EverySoundIsAShortMp3Stream) {
    for (const char* name :
         {"ButtonTapSFX.mp3", "ToolTapSFX.mp3", "ZoomInSFX.mp3", "ZoomOutSFX.mp3", "dealt_card.mp3",
          "throw_card.mp3", "throw_veska.mp3", "hath_coming.mp3", "veska_won.mp3",
          "oppo_veska_won.mp3", "Sucess_Snd.mp3", "Failed_Snd.mp3", "magic_collect.mp3",
          "hukum_open.mp3"}) {
        SCOPED_TRACE(name);
        double secs = mp3Seconds(readFile(kAssets / name));
        EXPECT_GT(secs, 0.05);
        EXPECT_LT(secs, 2.5);
    }
}
