// The layout check: every screen and every popup, in each screen class (4:3, IPhone5 at
// 1920 × 1080, IPhone10 at 2340 × 1080), with the longest texts a player can make (a nine-letter
// name of the widest letter, a nine-digit balance and its stake, the widest computer names),
// looked at as the player sees them:
//   - a text stays inside the picture it sits on (its panel, button or plate) and, on the message
//     panel, on its own side of the title line;
//   - a text does not run into a sibling text or a sibling picture (a button, an icon, a frame)
//     unless it lies wholly on it (a name on its plate);
//   - the backgrounds and the popup dims cover the whole screen;
//   - nothing else shown falls outside the screen.
// A text is measured by the lines it draws, not by an empty text box around them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/io/file_utils.h"
#include "engine/io/plist.h"
#include "game/app/game_delegate.h"
#include "engine/random/random.h"
#include "engine/storage/settings_store.h"
#include "engine/text/text_layout.h"
#include "game/app/globals.h"
#include "game/app/settings_keys.h"
#include "game/game/play_area.h"
#include "game/screens/level_comp.h"
#include "game/screens/level_screen.h"
#include "game/screens/main_screen.h"
#include "game/screens/profile.h"
#include "game/screens/rules_screen.h"
#include "game/screens/shop_screen.h"
#include "game/screens/tutorial.h"
#include "hosts/headless/headless_game.h"

namespace {

using namespace engine;
using headless::HeadlessGame;

constexpr float kScreenW = 2048, kScreenH = 1536;
// Texts and pictures may touch: boxes are square and generous (a text's box runs from the
// font's ascender to its descender), so a few units of contact are not yet a collision.
constexpr float kSlack = 5;

// The longest texts a player can make: nine characters of the widest letter (the name field
// takes nine), and a nine-digit balance, whose half is the stake the table and the result show.
const std::string kLongName = "WWWWWWWWW";
constexpr int kBigBalance = 999999999;
constexpr int kBigStake = 499999500;

// Where text may go on a picture, in the picture's own coordinates, where that is less than the
// whole picture: inside a panel's frame, on a button's face, left of a pencil drawn in the art.
struct TextRoom {
    Rect room;
    float titleLine = -1;  // y of a line drawn under the title (with its thickness); -1: none
    float titleLineTop = -1;
};
const std::map<std::string, TextRoom>& Rooms() {
    static const std::map<std::string, TextRoom> rooms = {
        // Inside the wooden frame; the gold line under the title at y 700.
        {"MsgPop.png", {{62, 62, 1076, 776}, 700, 706}},
        // The blue face inside the rim.
        {"MsgOkay.png", {{18, 22, 514, 206}}},
        // Left of the pencil drawn at the right end.
        {"PD_NamePanel.png", {{9, 4, 441, 76}}},
        // Inside the wooden frame.
        {"QuitPopB.png", {{46, 46, 728, 508}}},
        {"MS_OptionsPanel.png", {{62, 62, 1176, 1056}, 985, 991}},
        // Inside the frame, and on the title plate across its top.
        {"Shop_Box.png", {{40, 40, 1300, 836}}},
    };
    return rooms;
}

// Pictures that are meant to be larger than what they frame.
bool IsBackground(const std::string& file) {
    return file == "PA_BG.jpg" || file == "MS_LS_BG.jpg";
}
bool IsDim(const std::string& file) {
    return file == "MsgBG.png";
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}
bool Inside(const Rect& in, const Rect& out) {
    return in.minX() >= out.minX() - kSlack && in.maxX() <= out.maxX() + kSlack &&
           in.minY() >= out.minY() - kSlack && in.maxY() <= out.maxY() + kSlack;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() - kSlack && b.minX() < a.maxX() - kSlack &&
           a.minY() < b.maxY() - kSlack && b.minY() < a.maxY() - kSlack;
}
std::string Show(const Rect& r) {
    std::ostringstream o;
    o << "(" << r.minX() << ", " << r.minY() << ")-(" << r.maxX() << ", " << r.maxY() << ")";
    return o.str();
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(" \n") == std::string::npos;
}

// The node is drawn: it and its ancestors are visible, it is not transparent and not squeezed
// to nothing (a closed popup is at scale 0).
bool Shown(const Node* n) {
    if (n->getOpacity() == 0) return false;
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    const Size cs = n->getContentSize();
    const Rect w = n->nodeToWorldTransform().applyToRect({0, 0, cs.width, cs.height});
    if (w.size.width < 1 || w.size.height < 1) return false;
    // Parked out of sight on purpose.
    return std::abs(w.midX()) < 50000 && std::abs(w.midY()) < 50000;
}

// The lines a label draws, in its own coordinates; false when it draws none.
bool TextBlock(const Label* label, Rect& out) {
    const TextLayout& l = label->layout();
    bool any = false;
    for (const TextLine& line : l.lines) {
        if (line.glyphCount == 0 || line.width <= 0) continue;
        const Rect r{line.origin.x - l.outlineWidth, line.origin.y + l.descender - l.outlineWidth,
                     line.width + 2 * l.outlineWidth,
                     l.ascender - l.descender + 2 * l.outlineWidth};
        out = any ? Union(out, r) : r;
        any = true;
    }
    return any;
}

// A node's box in another node's coordinates.
Rect BoxIn(const Node* n, const Rect& local, const Node* space) {
    Affine to = space->worldToNodeTransform();
    Affine from = n->nodeToWorldTransform();
    Rect world = from.applyToRect(local);
    return to.applyToRect(world);
}
Rect ContentBox(const Node* n) {
    const Size cs = n->getContentSize();
    return {0, 0, cs.width, cs.height};
}

class LayoutCheck {
  public:
    explicit LayoutCheck(std::string where) : where_(std::move(where)) {}

    void Run(const Node* root) {
        Walk(root);
        for (const auto& p : problems_) ADD_FAILURE() << where_ << ": " << p;
    }

  private:
    void Walk(const Node* n) {
        if (!n->isVisible()) return;
        if (const auto* label = dynamic_cast<const Label*>(n)) {
            CheckLabel(label);
        } else if (dynamic_cast<const Sprite*>(n) && !n->describeFile().empty() && Shown(n)) {
            CheckPicture(n);
        }
        // A scroll view shows its content through its own window.
        if (std::string(n->typeName()) == "ScrollView") return;
        for (const Node* c : n->getChildren()) Walk(c);
    }

    static std::string Name(const Node* n) {
        std::string text = n->describeText();
        if (!text.empty()) {
            std::string flat;
            for (char c : text) flat += c == '\n' ? '|' : c;
            return "\"" + flat + "\"";
        }
        return n->describeFile().empty() ? n->typeName() : n->describeFile();
    }

    void Problem(const std::string& what) { problems_.push_back(what); }

    void CheckPicture(const Node* n) {
        const std::string file = n->describeFile();
        const Rect world = BoxIn(n, ContentBox(n), Root(n));
        const Rect screen{0, 0, kScreenW, kScreenH};
        if (IsBackground(file) || IsDim(file)) {
            if (!Inside(screen, world))
                Problem(file + " does not cover the screen: " + Show(world));
            return;
        }
        if (file == "LC_Popup.png") return;  // a sheet wider than the screen; its parts count
        Rect needed = world;
        const std::string parentFile = n->getParent() ? n->getParent()->describeFile() : "";
        if (file.rfind("PA_Card", 0) == 0 || parentFile.rfind("PA_Card", 0) == 0) {
            // A card is read by its top: the fan on a long screen may lose a little at the foot.
            const float foot = 0.15f * needed.size.height;
            needed.origin.y += foot;
            needed.size.height -= foot;
        }
        if (!Inside(needed, screen)) Problem(Name(n) + " falls off the screen: " + Show(world));
    }

    static const Node* Root(const Node* n) {
        while (n->getParent()) n = n->getParent();
        return n;
    }

    // The text lies wholly on a sibling picture: a name on its plate.
    static bool OnPlate(const Label* label, const Rect& inParent) {
        for (const Node* s : label->getParent()->getChildren()) {
            if (s == label || !dynamic_cast<const Sprite*>(s) || s->describeFile().empty() ||
                !Shown(s))
                continue;
            if (Inside(inParent, PlateRoom(s))) return true;
        }
        return false;
    }
    // Where text may go on a sibling picture, in the parent's coordinates.
    static Rect PlateRoom(const Node* s) {
        auto found = Rooms().find(s->describeFile());
        return found == Rooms().end() ? s->getBoundingBox()
                                      : BoxIn(s, found->second.room, s->getParent());
    }

    void CheckLabel(const Label* label) {
        if (Blank(label->describeText()) || !Shown(label)) return;
        Rect local;
        if (!TextBlock(label, local)) return;
        const Node* parent = label->getParent();
        const Rect inParent = BoxIn(label, local, parent);
        const std::string name = Name(label);

        // On its own picture: the one it sits on (not a name hung below its frame).
        const std::string parentFile = parent->describeFile();
        if (dynamic_cast<const Sprite*>(parent) && !parentFile.empty() &&
            ContentBox(parent).contains(label->getPosition()) && !OnPlate(label, inParent)) {
            Rect room = ContentBox(parent);
            auto found = Rooms().find(parentFile);
            if (found != Rooms().end()) {
                room = found->second.room;
                if (found->second.titleLine >= 0) {
                    const Rect line{room.minX(), found->second.titleLine, room.size.width,
                                    found->second.titleLineTop - found->second.titleLine};
                    if (Overlap(inParent, line))
                        Problem(name + " crosses the title line of " + parentFile + ": " +
                                Show(inParent));
                }
            }
            if (!Inside(inParent, room))
                Problem(name + " leaves " + parentFile + ": " + Show(inParent) + " outside " +
                        Show(room));
        }

        // Clear of its siblings, or wholly on one (its plate); a dim between the two parts
        // them (the popup's or the screen's side).
        const auto& siblings = parent->getChildren();
        auto drawnBefore = [&](const Node* a, const Node* b) {
            if (a->getLocalZOrder() != b->getLocalZOrder())
                return a->getLocalZOrder() < b->getLocalZOrder();
            return std::find(siblings.begin(), siblings.end(), a) <
                   std::find(siblings.begin(), siblings.end(), b);
        };
        auto dimmed = [&](const Node* s) {
            for (const Node* d : siblings) {
                if (!IsDim(d->describeFile()) || !Shown(d)) continue;
                if ((drawnBefore(s, d) && drawnBefore(d, label)) ||
                    (drawnBefore(label, d) && drawnBefore(d, s)))
                    return true;
            }
            return false;
        };
        for (const Node* s : siblings) {
            if (s == label || !Shown(s) || dimmed(s)) continue;
            if (const auto* other = dynamic_cast<const Label*>(s)) {
                Rect o;
                if (Blank(other->describeText()) || !TextBlock(other, o)) continue;
                const Rect otherBox = BoxIn(other, o, parent);
                if (Overlap(inParent, otherBox) && label < other)
                    Problem(name + " runs into " + Name(other) + ": " + Show(inParent) + " and " +
                            Show(otherBox));
                continue;
            }
            const std::string file = s->describeFile();
            if (!dynamic_cast<const Sprite*>(s) || file.empty() || IsBackground(file) ||
                IsDim(file))
                continue;
            const Rect sBox = s->getBoundingBox();
            if (!Overlap(inParent, sBox)) continue;
            if (!Inside(inParent, PlateRoom(s)))
                Problem(name + " runs into " + file + ": " + Show(inParent) + " and " +
                        Show(sBox));
        }

        // On the screen.
        const Rect world = BoxIn(label, local, Root(label));
        if (!Inside(world, {0, 0, kScreenW, kScreenH}))
            Problem(name + " falls off the screen: " + Show(world));

        // Clear of the texts of other pictures in the same group (names under neighbouring
        // frames); texts of a popup may cover the screen's texts behind it.
        const Node* group = Group(label);
        for (const auto& [other, otherWorld] : texts_) {
            if (other->getParent() != parent && Group(other) == group && group != parent &&
                Overlap(world, otherWorld))
                Problem(name + " runs into " + Name(other) + ": " + Show(world) + " and " +
                        Show(otherWorld));
        }
        texts_.emplace_back(label, world);
    }

    // The child of the screen layer the node belongs to.
    static const Node* Group(const Node* n) {
        while (n->getParent() && n->getParent()->getParent() &&
               n->getParent()->getParent()->getParent())
            n = n->getParent();
        return n;
    }

    std::string where_;
    std::vector<std::string> problems_;
    std::vector<std::pair<const Label*, Rect>> texts_;
};

struct ScreenClass {
    const char* name;
    float width, height;
};

class Layout : public ::testing::TestWithParam<ScreenClass> {
  protected:
    void SetUp() override {
        game.setFrame(GetParam().width, GetParam().height);
        game.host().online = true;
        game.host().videoReady = true;
        game.setSeed(3);
        game.start();
        game.wait(0.05);
        SettingsStore& store = SettingsStore::shared();
        store.setString(key::PLAYERNAME, kLongName);
        store.setInt(key::TOTALCOINS, kBigBalance);
        store.setDouble(key::BETAMOUNT, kBigStake);
        store.setInt(key::GAMEPLAYED, 99999);
        store.setInt(key::GAMEWON, 99999);
        store.setBool(key::ISTUTORIAL, true);
        store.flush();
    }

    template <class S>
    S* Open(const char* screen) {
        EXPECT_TRUE(game.showScreen(screen));
        game.wait(1.0 / 60);
        Scene* s = Director::shared().getRunningScene();
        S* found = s && !s->getChildren().empty() ? dynamic_cast<S*>(s->getChildren().front())
                                                 : nullptr;
        EXPECT_NE(found, nullptr) << screen;
        return found;
    }

    void Check(const std::string& what) {
        LayoutCheck(std::string(GetParam().name) + ", " + what)
            .Run(Director::shared().getRunningScene());
    }

    // Opens a popup panel as the game does, lets its animation end, checks, and closes it.
    void CheckPopup(ScreenLayer* screen, Node* panel, float scale, const std::string& what,
                    Node* dim = nullptr) {
        if (!dim) dim = screen->MsgBG;
        panel->setScale(scale);
        if (dim) dim->setOpacity(255);
        Check(what);
        panel->setScale(0);
        if (dim) dim->setOpacity(0);
    }

    // The standard messages, each opened and checked.
    void CheckMessages(ScreenLayer* screen, const std::string& where) {
        const std::vector<std::function<void()>> messages = {
            [&] { screen->ShowNoInternet(); }, [&] { screen->ShowNoVideo(); },
            [&] { screen->ShowRewarded(2000); }};
        for (const auto& show : messages) {
            show();
            game.wait(0.4);
            Check(where + ", message \"" + screen->MsgTitle->getString() + "\"");
            screen->MsgPanel->stopAllActions();
            screen->MsgPanel->setScale(0);
            screen->MsgPanel->setTag(ScreenLayer::kMsgClosed);
            screen->MsgBG->stopAllActions();
            screen->MsgBG->setOpacity(0);
        }
    }

    HeadlessGame game;
};

TEST_P(Layout, MainScreenAndItsPopups) {
    for (int promo = 1; promo <= 4; ++promo) {
        PROMOVAL = promo;
        MainScreen* m = Open<MainScreen>("MainScreen");
        ASSERT_NE(m, nullptr);
        if (promo == 1) {
            Check("main screen");
            CheckPopup(m, m->FreeCoinPanel, 1, "free coins");
            CheckPopup(m, m->TutorialPanel, 1, "tutorial offer");
            CheckPopup(m, m->RatePanel, 1, "rating prompt");
            CheckPopup(m, m->Options.Panel, 1, "options panel");
            CheckMessages(m, "main screen");
        }
        CheckPopup(m, m->PromoPanel, 2, "promo " + std::to_string(promo), m->PromoBG);
    }
}

TEST_P(Layout, ModeSelectionStoreProfileAndRules) {
    LevelScreen* level = Open<LevelScreen>("LevelScreen");
    ASSERT_NE(level, nullptr);
    Check("mode selection");
    CheckMessages(level, "mode selection");

    ShopScreen* shop = Open<ShopScreen>("ShopScreen");
    ASSERT_NE(shop, nullptr);
    game.wait(0.3);
    Check("coin store");
    CheckMessages(shop, "coin store");

    Profile* profile = Open<Profile>("Profile");
    ASSERT_NE(profile, nullptr);
    Check("profile");
    CheckPopup(profile, profile->AvatarPanel, 1.3f, "avatar list", profile->AvatarBG);

    ASSERT_NE(Open<RulesScreen>("RulesScreen"), nullptr);
    Check("rules page");
}

TEST_P(Layout, ResultPopupWonAndLost) {
    for (int result : {1, 2}) {
        RESULT = result;
        SettingsStore::shared().setInt(key::TOTALCOINS, kBigBalance);
        LevelComp* r = Open<LevelComp>("LevelComp");
        ASSERT_NE(r, nullptr);
        const std::string where = result == 1 ? "result won" : "result lost";
        Check(where);
        CheckPopup(r, r->FreeCoinPanel, 1, where + ", free coins");
        CheckMessages(r, where);
    }
}

// The three computer names that take the most room on a seat's plate.
std::vector<int> WidestNames() {
    ValueMap names = readPlistDictionary("Names.plist");
    std::vector<std::pair<float, int>> widths;
    TextStyle style;
    style.fontFile = FileUtils::shared().fullPathFor("fonts/arial.ttf");
    style.fontSize = 30;
    style.bold = true;
    for (int k = 1; k <= 200; ++k) {
        auto v = names.find(std::to_string(k));
        if (v == names.end()) continue;
        widths.emplace_back(measureText(v->second.asString(), style).width, k);
    }
    std::sort(widths.rbegin(), widths.rend());
    std::vector<int> out;
    for (std::size_t i = 0; i < 3 && i < widths.size(); ++i) out.push_back(widths[i].second);
    return out;
}

TEST_P(Layout, TableFromTheDrawToTheResult) {
    // The player wins the draw in hidden-trump mode; the computer seats get the widest names.
    MODENO = 1;
    Random& rng = Random::shared();
    rng.clearScript();
    std::vector<int> names = WidestNames();
    ASSERT_EQ(names.size(), 3u);
    for (int seat = 0; seat < 3; ++seat) {
        const bool firstHalf = names[static_cast<std::size_t>(seat)] <= 100;
        rng.pushScripted(firstHalf ? 1 : 2);
        rng.pushScripted(names[static_cast<std::size_t>(seat)]);
        rng.pushScripted((firstHalf ? 1 : 51) + seat);
    }
    for (int seat = 1, low = 2; seat <= 4; ++seat) {
        rng.pushScripted(seat == 1 ? 10 : low++);
        rng.pushScripted(seat);
    }
    PlayArea* t = Open<PlayArea>("PlayArea");
    ASSERT_NE(t, nullptr);

    game.wait(4.2);  // the draw: "<name> will take first turn"
    ASSERT_TRUE(t->firstTurnLabel()->isVisible());
    Check("table, first turn");

    for (double s = 0; s < 20 && !t->isSJSelect(); s += 1.0 / 60) game.wait(1.0 / 60);
    ASSERT_TRUE(t->isSJSelect());
    Check("table, hide prompt");

    game.back();
    game.wait(0.4);
    Check("table, quit popup");
    game.tap(t->QuitNoPoint());
    game.wait(0.4);

    CheckPopup(t, t->openFusePanel(), 1, "table, open or fuse", t->popDim());
    CheckPopup(t, t->redealPanel(), 0.8f, "table, re-deal offer", t->redealDim());
    CheckMessages(t, "table");

    // The longest result text, over its dim.
    t->firstTurnLabel()->setVisible(false);
    t->resultDim()->setOpacity(255);
    t->resultTitle()->setScale(1);
    t->resultText()->setString("Opponent team accuired \n \n 4 Veska and 13 Hands.");
    t->resultText()->setOpacity(255);
    Check("table, result");
}

TEST_P(Layout, TableCutHintAndLastTrick) {
    SettingsStore::shared().setInt(key::OPTCUTHINT, 1);
    SettingsStore::shared().setInt(key::OPTLASTTRICK, 1);
    using W = PlayArea::Waiting;
    // Cut mode, the first legal card each time, until the player is to declare trump.
    bool hinted = false, viewed = false;
    for (std::uint64_t seed = 1; seed < 40 && !(hinted && viewed); ++seed) {
        MODENO = 2;
        Random::shared().clearScript();
        game.setSeed(seed);
        // Each table takes its stake; the balance is topped up so that the next one starts.
        SettingsStore::shared().setInt(key::TOTALCOINS, kBigBalance);
        PlayArea* t = Open<PlayArea>("PlayArea");
        ASSERT_NE(t, nullptr);
        for (double s = 0; s < 200 && RESULT == 0 && !(hinted && viewed); s += 1.0 / 60) {
            const W w = t->WaitingFor();
            if (w == W::DeclareTap && !hinted) {
                Check("table, cut mode hint");
                hinted = true;
            }
            if (w == W::CardTap && t->LastTrick().winner != 0 && !viewed) {
                const Rect a = PlayArea::TrickArea();
                game.tap(t->convertToWorldSpace({a.midX(), a.midY()}));
                ASSERT_TRUE(t->LastTrickShown());
                Check("table, last trick");
                viewed = true;
                game.tap({10, 10});
            }
            if (w == W::CardTap || w == W::DeclareTap) {
                game.tap(t->LegalCardTaps().front().second);
            } else if (w == W::RedealOffer) {
                game.tap(t->RedealCancelPoint());
            } else if (w == W::Message) {
                game.tap(t->MessageOkayPoint());
            } else {
                game.wait(1.0 / 60);
            }
        }
        RESULT = 0;
    }
    EXPECT_TRUE(hinted);
    EXPECT_TRUE(viewed);
    SettingsStore::shared().setInt(key::OPTCUTHINT, 0);
    SettingsStore::shared().setInt(key::OPTLASTTRICK, 0);
}

TEST_P(Layout, TutorialEveryExplanation) {
    Tutorial* t = Open<Tutorial>("Tutorial");
    ASSERT_NE(t, nullptr);
    auto until = [&](const std::function<bool()>& done) {
        for (double s = 0; s < 15 && !done(); s += 1.0 / 60) game.wait(1.0 / 60);
        return done();
    };
    int explained = 0;
    auto okay = [&] {
        ASSERT_TRUE(until([&] { return t->MsgPanel->getTag() == ScreenLayer::kMsgOpen; }));
        Check("tutorial, \"" + t->MsgBody->getString() + "\"");
        ++explained;
        game.tap(HeadlessGame::screenCentre(t->OkayButton));
    };
    auto card = [&](int position) {
        ASSERT_TRUE(until([&] { return !t->isCardLock() && t->MessageIdle(); }));
        Check("tutorial, waiting for a card");
        game.tap(t->CardTapPoint(position));
    };
    for (int i = 0; i < 3; ++i) okay();
    card(1);  // the hide prompt is up
    okay();
    card(6);  // the Q of Diamond
    for (int i = 0; i < 4; ++i) okay();
    card(10);  // the 10 of Spades
    for (int i = 0; i < 3; ++i) okay();
    EXPECT_EQ(explained, 11);
}

INSTANTIATE_TEST_SUITE_P(EveryScreenClass, Layout,
                         ::testing::Values(ScreenClass{"standard", 2048, 1536},
                                           ScreenClass{"IPhone5", 1920, 1080},
                                           ScreenClass{"IPhone10", 2340, 1080}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
