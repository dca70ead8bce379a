#include "game/app/stored_numbers.h"

#include <algorithm>
#include <limits>

#include "engine/storage/settings_store.h"
#include "game/app/settings_keys.h"

using engine::SettingsStore;

int StoredStake() {
    // getInt turns a double into an int within range (NaN is 0), as a cast may not.
    return std::max(0, SettingsStore::shared().getInt(key::BETAMOUNT));
}

int SumStored(const char* key, long long amount) {
    SettingsStore& store = SettingsStore::shared();
    const long long sum =
        std::clamp<long long>(store.getInt(key) + amount, std::numeric_limits<int>::min(),
                              std::numeric_limits<int>::max());
    store.setInt(key, static_cast<int>(sum));
    return static_cast<int>(sum);
}

int AddToStored(const char* key, long long amount) {
    const int sum = SumStored(key, amount);
    SettingsStore::shared().flush();
    return sum;
}
