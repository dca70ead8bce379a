// Until the card table is part of the library, these tests stand in for its factory (they
// never open the table). The definition is weak, so the table's own one wins once it exists.
#include "game/screens/navigation.h"
#include "game/screens/placeholder_screen.h"

__attribute__((weak)) engine::Scene* CreateTableScene() {
    return PlaceholderScreen::createScene("Table");
}
