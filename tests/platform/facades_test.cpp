// Every façade must address the host by exactly the class path, method and signature the host
// classes declare: one character off and a phone's lookup finds nothing.

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/app/globals.h"
#include "game/platform/ad_helper.h"
#include "game/platform/custom_class.h"
#include "game/platform/device_services.h"
#include "game/platform/image_picker_host.h"
#include "game/platform/local_notification.h"
#include "host_fixture.h"

namespace {

using engine::bridge::Arg;
using engine::bridge::HostCall;

// One row pairs a façade call with the one HostCall it must produce. The tests that loop over the
// table take path, method and signature from the row, so a new façade is covered by adding a row
// here.
struct FacadeCase {
    const char* name;
    std::function<bool()> invoke;  // a void call answers false
    HostCall expected;
    // True where the façade returns the host's own answer; only for these rows does the value of
    // invoke() say anything about the host.
    bool query;
};

// Several façades share a host method: InitializeAds and CustomClass::init both reach
// AdsInitialize, for example. A test that registers rows one after another must therefore expect
// the same key to come up twice.
std::vector<FacadeCase> facadeCases() {
    const std::string ad = "org/veskaband/host/ADActivity";
    const std::string app = "org/veskaband/host/AppActivity";
    const std::string notify = "org/veskaband/host/NotifyManager";
    const std::string picker = "org/veskaband/host/ImagePicker";
    // Gives void façades the bool shape of the queries. The constant false lets the missing-host
    // test use one EXPECT_FALSE for all rows.
    const auto call = [](auto f) {
        return [f] {
            f();
            return false;
        };
    };
    // Signatures are JNI descriptors: "()Z" takes nothing and returns a boolean, while
    // "(Ljava/lang/String;II)V" takes a string and two ints and returns nothing.
    return {
        {"InitializeAds", call(AdHelper::InitializeAds), {ad, "AdsInitialize", "()V", {}}, false},
        {"ShowRewardedAd",
         call(AdHelper::ShowRewardedAd),
         {ad, "ShowRewardedVideoAd", "()V", {}},
         false},
        {"IsRewardedLoaded", AdHelper::IsRewardedLoaded, {ad, "IsRewardedLoaded", "()Z", {}}, true},
        {"GetReward", AdHelper::GetReward, {ad, "ISREWARDGRANT", "()Z", {}}, true},
        {"CustomClass::init", call(CustomClass::init), {ad, "AdsInitialize", "()V", {}}, false},
        {"ISVIDEOLOADED", CustomClass::ISVIDEOLOADED, {ad, "IsRewardedLoaded", "()Z", {}}, true},
        {"IsConnectedToInternet",
         CustomClass::IsConnectedToInternet,
         {"org/veskaband/host/Connectivity", "isConnectedToInternet", "()Z", {}},
         true},
        {"CustomClass::ShareAppNow",
         call(CustomClass::ShareAppNow),
         {app, "ShareApp", "()V", {}},
         false},
        {"ShareApp", call(ShareApp), {app, "ShareApp", "()V", {}}, false},
        {"showReview", call(showReview), {app, "showReview", "()V", {}}, false},
        {"LocalNotification::show",
         call([] { LocalNotification::show("Come back for your coins!", 7, -3); }),
         {notify,
          "showLocalNotification",
          "(Ljava/lang/String;II)V",
          {std::string("Come back for your coins!"), 7, -3}},
         false},
        {"LocalNotification::cancel",
         call([] { LocalNotification::cancel(42); }),
         {notify, "cancelLocalNotification", "(I)V", {42}},
         false},
        {"LocalNotification::LevelTrack",
         call([] { LocalNotification::LevelTrack("Level 3", 3, 2000); }),
         {app, "FireBaseMessage", "(Ljava/lang/String;II)V", {std::string("Level 3"), 3, 2000}},
         false},
        {"openPhoto", call(ImagePickerHost::openPhoto), {picker, "openPhoto", "()V", {}}, false},
        {"openCamera", call(ImagePickerHost::openCamera), {picker, "openCamera", "()V", {}}, false},
    };
}

class Facades : public HostFixture {};

TEST_F(Facades, EachAddressesItsHostMethodExactly) {
    for (const FacadeCase& c : facadeCases()) {
        SCOPED_TRACE(c.name);
        // A fresh registry for each row keeps calls from earlier rows out of the comparison. The
        // backend points at this local, so it must be set again before a façade is called outside
        // this iteration; the next row or TearDown does that.
        engine::bridge::HostRegistry registry{engine::bridge::HostRegistry::kKeepForTools};
        engine::bridge::setBackend(&registry);
        const HostCall& e = c.expected;
        // Only the expected method is registered, and it answers true even for void rows, whose
        // wrapper still returns false. That is why the answer is checked for queries alone.
        registry.add(e.classPath, e.method, e.signature, [](std::span<const Arg>) { return true; });

        const bool answer = c.invoke();

        // Comparing with a whole one-element list also catches a façade that calls the host twice
        // or not at all.
        EXPECT_EQ(registry.calls(), std::vector<HostCall>{e});
        EXPECT_TRUE(registry.failedLookups().empty());
        if (c.query) {
            EXPECT_TRUE(answer);
        }
    }
}

TEST_F(Facades, MissingHostMethodMeansNoCallAndFalse) {
    // The host has every method, but each under a near miss of the right name.
    for (const FacadeCase& c : facadeCases()) {
        const HostCall& e = c.expected;
        // Each of the three entries differs from the real method in one part only. Here it is the
        // signature: "()Z" becomes "()I", and anything else becomes "()Z", so "()V" never matches.
        answer(e.classPath, e.method, e.signature == "()Z" ? "()I" : "()Z", true);
        answer(e.classPath + "X", e.method, e.signature, true);
        answer(e.classPath, e.method + "X", e.signature, true);
    }
    // The near misses of all rows are in place before the first call, so a façade could also be
    // caught by another row's entry.
    for (const FacadeCase& c : facadeCases()) {
        SCOPED_TRACE(c.name);
        // The near misses answer true, so a query that matched one would fail here. Void rows
        // return false regardless; for them the empty call list below is the proof.
        EXPECT_FALSE(c.invoke());
    }
    EXPECT_TRUE(host.calls().empty());

    // And with no host at all.
    engine::bridge::setBackend(nullptr);
    for (const FacadeCase& c : facadeCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.invoke());
    }
}

TEST_F(Facades, QueriesPassOnTheHostsAnswer) {
    for (const FacadeCase& c : facadeCases()) {
        if (!c.query) continue;
        SCOPED_TRACE(c.name);
        // Relies on a second registration under the same key replacing the first. ISVIDEOLOADED
        // needs this from the start, as the IsRewardedLoaded row has left the shared key answering
        // true.
        answer(c.expected.classPath, c.expected.method, c.expected.signature, false);
        EXPECT_FALSE(c.invoke());
        answer(c.expected.classPath, c.expected.method, c.expected.signature, true);
        EXPECT_TRUE(c.invoke());
    }
}

TEST_F(Facades, AdCallsFollowClassName) {
    const std::string saved = ClassName;
    ClassName = "org/elsewhere/AdShim";
    answer(ClassName, "IsRewardedLoaded", "()Z", true);
    answer(ClassName, "ShowRewardedVideoAd", "()V", false);
    // The usual class says no video is ready. If the readiness query ignored ClassName, the show
    // call would not follow and the count below would be wrong.
    answer("org/veskaband/host/ADActivity", "IsRewardedLoaded", "()Z", false);

    CustomClass::ShowAdmobRewarded();
    // Restored before the first ASSERT, since a fatal failure leaves the test at once and would
    // keep this global changed for later tests.
    ClassName = saved;

    const auto calls = host.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].classPath, "org/elsewhere/AdShim");
    EXPECT_EQ(calls[1].method, "ShowRewardedVideoAd");
}

TEST_F(Facades, VideoStartsOnlyWhenOneIsReady) {
    const std::string ad = "org/veskaband/host/ADActivity";
    answer(ad, "ShowRewardedVideoAd", "()V", false);

    CustomClass::ShowAdmobRewarded();  // readiness query missing: counts as not ready
    answer(ad, "IsRewardedLoaded", "()Z", false);
    CustomClass::ShowAdmobRewarded();
    // Two attempts leave one entry: the first found no method, and a failed lookup is not recorded
    // as a call. Taking the calls also empties the record, so the next check sees only the third
    // attempt.
    EXPECT_EQ(host.takeCalls(), (std::vector<HostCall>{{ad, "IsRewardedLoaded", "()Z", {}}}));

    answer(ad, "IsRewardedLoaded", "()Z", true);
    CustomClass::ShowAdmobRewarded();
    EXPECT_EQ(host.takeCalls(), (std::vector<HostCall>{{ad, "IsRewardedLoaded", "()Z", {}},
                                                       {ad, "ShowRewardedVideoAd", "()V", {}}}));
}

TEST_F(Facades, ArgumentsArriveUnchanged) {
    // The explicit length keeps the embedded NUL; built from the bare literal, the string would
    // end after "a".
    const std::string withNul("a\0b", 3);
    struct ArgCase {
        std::string text;
        int first, second;
    };
    // The texts cover empty, multi-byte UTF-8 including a four-byte emoji, and an embedded NUL.
    // The numbers include both ends of the int range, which would expose narrowing or a lost sign.
    const ArgCase cases[] = {
        {"", 1, 1},  // what the main screen sends when the player leaves
        {"Grüße 😀", INT_MIN, INT_MAX},
        {withNul, 0, -1},
    };
    answer("org/veskaband/host/NotifyManager", "showLocalNotification", "(Ljava/lang/String;II)V",
           false);
    answer("org/veskaband/host/AppActivity", "FireBaseMessage", "(Ljava/lang/String;II)V", false);
    answer("org/veskaband/host/NotifyManager", "cancelLocalNotification", "(I)V", false);
    for (const ArgCase& c : cases) {
        LocalNotification::show(c.text, c.first, c.second);
        LocalNotification::LevelTrack(c.text, c.first, c.second);
        LocalNotification::cancel(c.second);
        // The expected arguments come from the same case: the second row must give cancel just
        // INT_MAX, and the other two calls the text, INT_MIN and INT_MAX in that order.
        const std::vector<Arg> three{c.text, c.first, c.second};
        const std::vector<Arg> one{c.second};
        const auto calls = host.takeCalls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].args, three);
        EXPECT_EQ(calls[1].args, three);
        EXPECT_EQ(calls[2].args, one);
    }
}

TEST_F(Facades, SavedImageReachesTheCallbackOnce) {
    std::vector<std::string> paths;
    // The callback holds a reference to the local paths, so it must not stay registered past this
    // test. Registering an empty function further down removes it.
    ImagePickerHost::RegisterImageSavedCallback(
        [&](const std::string& path) { paths.push_back(path); });
    EXPECT_EQ(ImagePickerHost::ClassPath(), "org/veskaband/host/ImagePicker");

    // Here the call runs the other way, from host to game; the result tells whether a callback
    // took the path.
    EXPECT_TRUE(engine::bridge::deliverNativeCallback("org/veskaband/host/ImagePicker",
                                                      "onImageSaved", "/data/photo 1.png"));
    EXPECT_EQ(paths, std::vector<std::string>{"/data/photo 1.png"});

    ImagePickerHost::RegisterImageSavedCallback({});
    EXPECT_FALSE(engine::bridge::deliverNativeCallback("org/veskaband/host/ImagePicker",
                                                       "onImageSaved", "/data/photo 2.png"));
    // Still one entry, so the second path did not reach the old callback.
    EXPECT_EQ(paths.size(), 1u);
}

}  // namespace
