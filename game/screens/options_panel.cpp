/*
 * Shows a fixed table of options as rows of a popup and keeps each choice as a number in the
 * settings store. The store is the single source of truth: labels, the next choice and the card
 * deck are all worked out from OptionValue, so a tap writes the new number first and refreshes
 * afterwards. Build must run before Open, Close or Tap, since it sets the screen and fills the
 * button and label lists that share their index with OptionRows.
 */
#include "game/screens/options_panel.h"

#include "engine/core/action.h"
#include "engine/core/texture.h"
#include "engine/io/file_utils.h"
#include "engine/storage/settings_store.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/screens/navigation.h"
#include "game/ui/sprite_helper.h"
#include "game/ui/style.h"
#include "game/ui/text_rooms.h"

using namespace engine;

namespace {

// The panel's own coordinates ("MS_OptionsPanel.png", 1300 × 1180).
constexpr Vec2 kTitleAt{650, 1050};
// Row i sits at 895 - 105 * i, so the seventh row (i = 6) is at 265, still above the rules button
// centred at 130.
constexpr float kFirstRowY = 895, kRowStep = 105;
constexpr float kNameX = 110, kValueX = 1000;
constexpr int kNameWidth = 640;  // from x 110 to the value buttons, which start at x 810
constexpr Vec2 kCloseAt{1210, 1090};
constexpr Vec2 kRulesAt{650, 130};
// "MS_OptionValue.png" (380 × 96): its face inside the rim.
constexpr Rect kValueFace{14, 10, 352, 76};

}  // namespace

const std::vector<OptionRow>& OptionRows() {
    static const std::vector<OptionRow> rows = {
        {"Game speed", key::OPTSPEED, {"Normal", "Fast"}},
        {"Last trick view", key::OPTLASTTRICK, {"Off", "On"}},
        {"Cut mode hint", key::OPTCUTHINT, {"Off", "On"}},
        {"Four-colour deck", key::OPTFOURCOLOUR, {"Off", "On"}},
        {"Keyboard play", key::OPTKEYBOARD, {"Off", "On"}},
        {"Partner", key::PARTNERLEVEL, {"Normal", "Hard", "Expert"}},
        {"Opponents", key::OPPONENTLEVEL, {"Normal", "Hard", "Expert"}},
    };
    return rows;
}

// Keys are compared by their text, not by pointer. A number outside the row's range falls back to
// 0, so the result can index choices directly: a stored 2 is Expert for Partner but 0 for a row
// with two choices. A key that no row has also gives 0.
int OptionValue(const char* key) {
    const int stored = SettingsStore::shared().getInt(key);
    for (const OptionRow& row : OptionRows())
        if (std::string(row.key) == key)
            return stored >= 0 && stored < static_cast<int>(row.choices.size()) ? stored : 0;
    return 0;
}

void ApplyCardDeck() {
    static const std::string kFolder = "deck4/";
    FileUtils& files = FileUtils::shared();
    // Collects the paths that do not end in the deck folder, so repeated calls never stack deck4/
    // twice. The length test comes first because the subtraction would wrap around for a shorter
    // path.
    std::vector<std::string> base;
    for (const std::string& path : files.searchPaths())
        if (path.size() < kFolder.size() ||
            path.compare(path.size() - kFolder.size(), kFolder.size(), kFolder) != 0)
            base.push_back(path);
    // With base paths a/ and b/, the four-colour deck gives a/deck4/, b/deck4/, a/, b/. The plain
    // folders stay behind as the fallback for pictures that have no four-colour face.
    std::vector<std::string> paths;
    if (OptionValue(key::OPTFOURCOLOUR) == 1)
        for (const std::string& path : base) paths.push_back(path + kFolder);
    paths.insert(paths.end(), base.begin(), base.end());
    files.setSearchPaths(paths);
    // Both decks use the same file names, so a face left in the cache would hide the change of
    // folder.
    for (int sign = 1; sign <= 4; ++sign)
        for (int number = 1; number <= 13; ++number)
            TextureCache::shared().remove("PA_Card_" + std::to_string(sign) + "_" +
                                          std::to_string(number) + ".png");
}

// Call it once per panel: the row lists are appended to, not cleared.
void OptionsPanel::Build(ScreenLayer* screen) {
    screen_ = screen;
    Panel = SH.GetSprite(screen, 0.0f, "MS_OptionsPanel.png", {1024, 768}, 10);

    Label* title = SH.GetLabel(Panel, "Options", style::kCoiny, style::kWhite, kTitleAt, 90);
    title->enableShadow(style::kTitleShadow, {2, -2});
    CloseButton = SH.GetSprite(Panel, 1.0f, "Shop_BackBtn.png", kCloseAt);

    const auto& rows = OptionRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float y = kFirstRowY - kRowStep * static_cast<float>(i);
        Label* name =
            SH.GetLabel(Panel, rows[i].name, style::kCoiny, style::kWhite, {kNameX, y}, 58);
        name->setAnchorPoint({0, 0.5f});
        name->enableOutline(style::kBlack, 1);
        SH.SetFontScale(name, kNameWidth, 1);

        Sprite* button = SH.GetSprite(Panel, 1.0f, "MS_OptionValue.png", {kValueX, y});
        Label* value = SH.GetLabel(button, "", style::kLilita, style::kWhite,
                                   SH.GetMid(button) + Vec2{0, 2}, 56);
        value->enableOutline(style::kButtonOutline, 2);
        ValueButtons.push_back(button);
        ValueLabels.push_back(value);
        // Needs the label already in ValueLabels, hence after the push.
        ShowValue(i);
    }

    RulesButton = SH.GetSprite(Panel, 0.6f, "MsgOkay.png", kRulesAt);
    Label* rules =
        SH.GetLabel(RulesButton, "How to play", style::kCoiny, style::kWhite, {275, 130}, 80);
    rules->enableOutline(style::kButtonOutline, 2);
    SH.FitText(rules, room::kButtonFace);
}

// Reads the stored choice afresh, then fits the text again because the choices differ in length.
void OptionsPanel::ShowValue(std::size_t row) {
    const OptionRow& r = OptionRows()[row];
    ValueLabels[row]->setString(r.choices[static_cast<std::size_t>(OptionValue(r.key))]);
    SH.FitText(ValueLabels[row], kValueFace);
}

// During the opening or closing animation this is false while IsShown can be true, so taps are
// ignored until the panel rests at full scale.
bool OptionsPanel::IsOpen() const {
    return Panel && Panel->getScale() == 1.0f && Panel->getNumberOfRunningActions() == 0;
}

bool OptionsPanel::IsShown() const {
    return Panel && Panel->getScale() > 0;
}

void OptionsPanel::Open() {
    // The stored choices may have changed since Build, so the labels are read again before the
    // panel appears.
    for (std::size_t i = 0; i < ValueLabels.size(); ++i) ShowValue(i);
    screen_->OpenPopup(Panel);
}

void OptionsPanel::Close() {
    screen_->ClosePopup(Panel);
}

void OptionsPanel::Tap(const Touch& touch) {
    if (!IsOpen()) return;
    const Vec2 p = ScreenLayer::TouchIn(Panel, touch);
    if (ScreenLayer::Hit(CloseButton, p)) {
        ScreenLayer::ButtonPress(CloseButton);
        ScreenLayer::PlayTap();
        Close();
        return;
    }
    if (ScreenLayer::Hit(RulesButton, p)) {
        ScreenLayer::PlayTap();
        // Dips to nine tenths of the button's resting scale of 0.6 and returns to it; a new
        // resting scale in Build must be changed here too.
        RulesButton->runAction(
            Sequence::create({ScaleTo::create(0.1f, 0.54f), ScaleTo::create(0.1f, 0.6f)}));
        ScreenLayer::PushScene(CreateRulesScene(), 0);
        return;
    }
    const auto& rows = OptionRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!ScreenLayer::Hit(ValueButtons[i], p)) continue;
        ScreenLayer::ButtonPress(ValueButtons[i]);
        ScreenLayer::PlayTap();
        // Wraps after the last choice: for Partner, Expert is 2 and (2 + 1) % 3 gives 0, Normal.
        const int next = (OptionValue(rows[i].key) + 1) % static_cast<int>(rows[i].choices.size());
        // Stored before the label and the deck are refreshed, as both read the value back from the
        // store.
        SettingsStore::shared().setInt(rows[i].key, next);
        SettingsStore::shared().flush();
        ShowValue(i);
        if (std::string(rows[i].key) == key::OPTFOURCOLOUR) ApplyCardDeck();
        return;
    }
}
