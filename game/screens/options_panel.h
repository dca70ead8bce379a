#pragma once
// The options panel, opened from the main screen's gear: comforts a player may turn on, each a
// row with its name and its value, which a tap moves on to the next choice and stores at once
// under the row's own settings key (the number of the choice). Choice 0 of every row, also
// when the key was never written, is the game as it always played. Below the rows, "How to
// play" opens the rules page.
//
// A new option is one more entry in OptionRows(); the panel has room for seven rows.

#include <string>
#include <vector>

#include "engine/core/sprite.h"
#include "engine/ui/label.h"
#include "game/ui/screen_layer.h"

struct OptionRow {
    const char* name;                  // shown on the left of the row
    const char* key;                   // the settings key holding the choice's number
    std::vector<std::string> choices;  // what the value shows; the first is the default
};

// The rows, top to bottom.
const std::vector<OptionRow>& OptionRows();

// The stored choice under `key`: 0 when absent or beyond the row's choices.
int OptionValue(const char* key);

// The card faces of the chosen deck: the four-colour faces carry the usual names in the asset
// folders' "deck4/" sub-folders, which this puts first in the search paths (or takes out), and
// the faces already loaded are forgotten, so every card drawn from now on shows the chosen
// deck. Start-up calls it, and so does a change of the row.
void ApplyCardDeck();

class OptionsPanel {
  public:
    // Builds the panel on the screen, closed (scale 0, z-order 10); it shares the screen's
    // message backdrop.
    void Build(ScreenLayer* screen);
    bool IsOpen() const;   // fully open: its buttons react
    bool IsShown() const;  // opening, open or closing
    void Open();
    void Close();
    // A touch while the panel is open: the close button, a row's value or "How to play".
    void Tap(const engine::Touch& touch);

    engine::Sprite* Panel = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::Sprite* RulesButton = nullptr;
    std::vector<engine::Sprite*> ValueButtons;  // by row
    std::vector<engine::Label*> ValueLabels;    // by row

  private:
    void ShowValue(std::size_t row);

    ScreenLayer* screen_ = nullptr;
};
