// The game's host calls through the JNI bridge into the Java host classes, on a real VM.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/bridge.h"
#include "engine/bridge/jni/jni_backend.h"
#include "game/app/globals.h"
#include "game/platform/ad_helper.h"
#include "game/platform/custom_class.h"
#include "game/platform/device_services.h"
#include "game/platform/image_picker_host.h"
#include "game/platform/local_notification.h"
#include "jvm.h"

namespace {

namespace bridge = engine::bridge;

// JNI class names use slashes; the lookup table further down shows that the dotted form finds
// nothing.
constexpr const char* kCalls = "org/veskaband/host/HostCalls";
constexpr const char* kAds = "org/veskaband/host/ADActivity";
constexpr const char* kConnectivity = "org/veskaband/host/Connectivity";
constexpr const char* kPicker = "org/veskaband/host/ImagePicker";

// Installs the bridge afresh for each test on a VM that the tests share. The Java call record and
// the VM output are emptied first, so a test can compare the whole record instead of searching it
// for its own calls.
class JniBridge : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, though TearDown still runs.
        ASSERT_NE(jvm::env(), nullptr);
        bridge::jni::install(jvm::vm());
        jvm::callVoid(kCalls, "reset", "()V");
        jvm::clearOutput();
    }
    void TearDown() override {
        // Whatever happened, the bridge left no exception pending and checked JNI saw no misuse.
        EXPECT_EQ(jvm::pendingException(), "");
        const std::string vmOutput = jvm::output();
        // Any warning since SetUp fails the test, so a test that provokes one on purpose must
        // clear the output itself.
        EXPECT_EQ(vmOutput.find("WARNING"), std::string::npos) << vmOutput;
        bridge::jni::uninstall();
    }

    // What the Java host classes recorded, read back without the bridge.
    static std::vector<std::string> recorded() {
        std::vector<std::string> calls;
        const int count = jvm::callInt(kCalls, "count", "()I");
        for (int i = 0; i < count; ++i) {
            calls.push_back(jvm::callString(kCalls, "get", "(I)Ljava/lang/String;", i));
        }
        return calls;
    }

    // Sets the answer through the jvm helper and not the bridge, so a bridge fault can't spoil the
    // preparation of a query.
    static void setAnswer(const char* cls, const char* setter, bool value) {
        jvm::callVoid(cls, setter, "(Z)V", value ? JNI_TRUE : JNI_FALSE);
    }
};

// One host call and the exact record it must leave in Java. A null answerClass marks a call
// without a result; answerSetter is read only when answerClass is set.
struct JavaCase {
    const char* name;
    std::function<bool()> invoke;  // a void call answers false
    std::vector<std::string> received;
    const char* answerClass = nullptr;  // for queries: the host class and its answer setter
    const char* answerSetter = nullptr;
};

std::vector<JavaCase> javaCases() {
    // Wraps a void call so that it fits the same table as the queries. The inner lambda copies f,
    // so the case stays callable after this function has returned.
    const auto call = [](auto f) {
        return [f] {
            f();
            return false;
        };
    };
    // The numbers include a negative, a zero and the largest int, so a lost sign or a narrowed
    // argument shows up in the recorded text. ShareApp and ShareAppNow are expected to reach the
    // same Java method.
    return {
        {"InitializeAds", call(AdHelper::InitializeAds), {"ADActivity.AdsInitialize()"}},
        {"ShowRewardedAd", call(AdHelper::ShowRewardedAd), {"ADActivity.ShowRewardedVideoAd()"}},
        {"IsRewardedLoaded",
         AdHelper::IsRewardedLoaded,
         {"ADActivity.IsRewardedLoaded()"},
         kAds,
         "setRewardedLoaded"},
        {"GetReward", AdHelper::GetReward, {"ADActivity.ISREWARDGRANT()"}, kAds, "setRewardGrant"},
        {"IsConnectedToInternet",
         CustomClass::IsConnectedToInternet,
         {"Connectivity.isConnectedToInternet()"},
         kConnectivity,
         "setConnected"},
        {"openPhoto", call(ImagePickerHost::openPhoto), {"ImagePicker.openPhoto()"}},
        {"openCamera", call(ImagePickerHost::openCamera), {"ImagePicker.openCamera()"}},
        {"show",
         call([] { LocalNotification::show("Your coins miss you", 5, -7); }),
         {"NotifyManager.showLocalNotification(Your coins miss you,5,-7)"}},
        {"cancel",
         call([] { LocalNotification::cancel(2147483647); }),
         {"NotifyManager.cancelLocalNotification(2147483647)"}},
        {"showReview", call(showReview), {"AppActivity.showReview()"}},
        {"ShareApp", call(ShareApp), {"AppActivity.ShareApp()"}},
        {"ShareAppNow", call(CustomClass::ShareAppNow), {"AppActivity.ShareApp()"}},
        {"LevelTrack",
         call([] { LocalNotification::LevelTrack("Level 12 ★", 12, 0); }),
         {"AppActivity.FireBaseMessage(Level 12 ★,12,0)"}},
    };
}

TEST_F(JniBridge, EachHostCallReachesItsJavaMethod) {
    for (const JavaCase& c : javaCases()) {
        SCOPED_TRACE(c.name);
        // All cases write to one record, so it is emptied each time. Comparing the full list then
        // also catches a call made twice or an extra one.
        jvm::callVoid(kCalls, "reset", "()V");
        // The answer is set to true because false is also what a failed call gives, which would
        // prove nothing.
        if (c.answerClass) setAnswer(c.answerClass, c.answerSetter, true);
        const bool answer = c.invoke();
        EXPECT_EQ(recorded(), c.received);
        if (c.answerClass) {
            EXPECT_TRUE(answer);
        }
    }
}

// Asks each query twice, with Java's answer changed in between. A constant result fails one of the
// two checks, and a result cached from the first call fails the second.
TEST_F(JniBridge, QueriesAnswerWhatJavaAnswers) {
    for (const JavaCase& c : javaCases()) {
        if (!c.answerClass) continue;
        SCOPED_TRACE(c.name);
        setAnswer(c.answerClass, c.answerSetter, false);
        EXPECT_FALSE(c.invoke());
        setAnswer(c.answerClass, c.answerSetter, true);
        EXPECT_TRUE(c.invoke());
    }
}

// Each ShowAdmobRewarded asks Java first and starts the video only on true. The first call
// therefore records one query, the second a query and a start, three entries in all. The test
// relies on the answer being false at the beginning.
TEST_F(JniBridge, VideoStartsOnlyWhenJavaHasOneReady) {
    CustomClass::ShowAdmobRewarded();
    setAnswer(kAds, "setRewardedLoaded", true);
    CustomClass::ShowAdmobRewarded();
    EXPECT_EQ(recorded(), (std::vector<std::string>{"ADActivity.IsRewardedLoaded()",
                                                    "ADActivity.IsRewardedLoaded()",
                                                    "ADActivity.ShowRewardedVideoAd()"}));
}

TEST_F(JniBridge, TextsArriveIntactInJava) {
    // Java reports the code points it received, in ASCII: no conversion of ours is trusted.
    struct TextCase {
        // A std::string and not a char pointer, because one text has a NUL in the middle and needs
        // its length of 3.
        std::string text;
        const char* codePoints;
    };
    // JNI's modified UTF-8 differs from standard UTF-8 for NUL and for characters above U+FFFF
    // such as U+1F600, so these texts show whether the conversion is a real one. In the last case
    // 0xFF can never occur in UTF-8 and 0xC3 lacks its second byte; each becomes one U+FFFD.
    const TextCase cases[] = {
        {"Grüße 😀", "U+0047 U+0072 U+00FC U+00DF U+0065 U+0020 U+1F600"},
        {"东京 🃏!", "U+4E1C U+4EAC U+0020 U+1F0CF U+0021"},
        {"", ""},
        {std::string("a\0b", 3), "U+0061 U+0000 U+0062"},
        {"\xFFok\xC3", "U+FFFD U+006F U+006B U+FFFD"},  // not UTF-8: replaced, not dropped
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.codePoints);
        LocalNotification::show(c.text, 1, 1);
        EXPECT_EQ(jvm::callString(kCalls, "lastTextCodePoints", "()Ljava/lang/String;"),
                  c.codePoints);
        // The same text goes through a second host method, so both paths for strings are covered.
        LocalNotification::LevelTrack(c.text, 2, 2);
        EXPECT_EQ(jvm::callString(kCalls, "lastTextCodePoints", "()Ljava/lang/String;"),
                  c.codePoints);
    }
    // The loop has filled the record, and the comparison below expects a single entry.
    jvm::callVoid(kCalls, "reset", "()V");
    LocalNotification::show("Grüße 😀", 1, 1);
    EXPECT_EQ(recorded(),
              std::vector<std::string>{"NotifyManager.showLocalNotification(Grüße 😀,1,1)"});
}

TEST_F(JniBridge, MissingMethodsAnswerFalseWithoutPendingException) {
    struct Lookup {
        const char* cls;
        const char* method;
        const char* signature;
    };
    const Lookup lookups[] = {
        {kAds, "IsRewardedLoaded", "()I"},   // wrong result type
        {kAds, "IsRewardedLoaded", "(I)Z"},  // wrong parameters
        {kAds, "isRewardedLoaded", "()Z"},   // wrong case
        {"org/veskaband/host/Nowhere", "IsRewardedLoaded", "()Z"},
        {"org.veskaband.host.ADActivity", "IsRewardedLoaded", "()Z"},  // dots are no path
        {kAds, "IsRewardedLoaded", "()"},                              // malformed
        {kPicker, "onImageSaved", "()V"},
    };
    JNIEnv* env = jvm::env();
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.cls) + "." + l.method + l.signature);
        EXPECT_EQ(bridge::findStatic(l.cls, l.method, l.signature), nullptr);
        // A failed JNI lookup raises a Java exception, and most JNI calls are not allowed while
        // one is pending. It is checked after each step so that a failure names the step that left
        // it.
        EXPECT_FALSE(env->ExceptionCheck());
        EXPECT_FALSE(bridge::callStaticBool(l.cls, l.method, l.signature));
        EXPECT_FALSE(env->ExceptionCheck());
    }

    // The ad façade pointed at a class the host does not have: nothing is called.
    const std::string saved = ClassName;
    ClassName = HostPackagePath + "NoAdActivity";
    // The real ad class would now answer true to both queries, so a false can only come from the
    // class that was not found.
    setAnswer(kAds, "setRewardedLoaded", true);
    setAnswer(kAds, "setRewardGrant", true);
    EXPECT_FALSE(AdHelper::IsRewardedLoaded());
    EXPECT_FALSE(AdHelper::GetReward());
    CustomClass::ShowAdmobRewarded();
    ClassName = saved;
    EXPECT_TRUE(recorded().empty());
}

// Java's own parseInt serves as the host method, and its int result is read as a truth value: "12"
// gives true and "0" gives false. "twelve" makes it throw. The last two calls don't fit the
// signature, one passing an int for the String and one passing nothing; both must come back false.
TEST_F(JniBridge, ThrowingOrMisusedHostMethodCountsAsFalse) {
    const char* parse = "(Ljava/lang/String;)I";
    const bridge::Arg twelve[] = {std::string("12")};
    const bridge::Arg zero[] = {std::string("0")};
    const bridge::Arg garbage[] = {std::string("twelve")};
    const bridge::Arg number[] = {12};
    EXPECT_TRUE(bridge::callStaticBool("java/lang/Integer", "parseInt", parse, twelve));
    EXPECT_FALSE(bridge::callStaticBool("java/lang/Integer", "parseInt", parse, zero));
    EXPECT_FALSE(bridge::callStaticBool("java/lang/Integer", "parseInt", parse, garbage));
    EXPECT_FALSE(bridge::callStaticBool("java/lang/Integer", "parseInt", parse, number));
    EXPECT_FALSE(bridge::callStaticBool("java/lang/Integer", "parseInt", parse, {}));
}

// A JNIEnv is valid only on its own thread, so the worker must get a different one from the main
// thread and be able to look up a class with it.
TEST_F(JniBridge, OtherThreadsGetTheirOwnAttachedEnv) {
    EXPECT_EQ(bridge::jni::threadEnv(), jvm::env());
    JNIEnv* other = nullptr;
    bool found = false;
    std::thread worker([&] {
        other = bridge::jni::threadEnv();
        if (other) {
            found = bridge::findStatic(kConnectivity, "isConnectedToInternet", "()Z") != nullptr;
            // A native thread attached to the VM has to detach before it ends. The pointer in
            // other is only compared afterwards, never used.
            jvm::vm()->DetachCurrentThread();
        }
    });
    // After the join, other and found can be read here without a race.
    worker.join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, jvm::env());
    EXPECT_TRUE(found);
}

// Tests the opposite direction: Java calls a native method, which passes the path to the
// registered callback. The base SetUp comes first because binding needs the installed bridge.
class SavedImage : public JniBridge {
  protected:
    void SetUp() override {
        JniBridge::SetUp();
        ASSERT_TRUE(bridge::jni::bindNativeString(ImagePickerHost::ClassPath(),
                                                  ImagePickerHost::ImageSavedMethod));
        ImagePickerHost::RegisterImageSavedCallback(
            [this](const std::string& path) { paths.push_back(path); });
    }
    void TearDown() override {
        // The callback holds this, and gtest destroys the fixture after each test, so it is
        // removed before the object goes.
        ImagePickerHost::RegisterImageSavedCallback({});
        JniBridge::TearDown();
    }

    // Java reports a saved image, as the host does once it has written the file.
    static void javaSaves(jstring path) {
        jvm::callVoid(kPicker, "imageSaved", "(Ljava/lang/String;)V", path);
        // No Java frame returns here to free the local reference, so it is deleted by hand.
        if (path) jvm::env()->DeleteLocalRef(path);
    }

    std::vector<std::string> paths;
};

TEST_F(SavedImage, EachReportIsDeliveredOnceWithItsPath) {
    struct PathCase {
        std::u16string java;  // as Java holds it, UTF-16 written by the compiler
        std::string delivered;
    };
    // The tulip is U+1F337: Java holds it as the pair D83C DF37, and the callback must get the
    // four bytes F0 9F 8C B7. An empty path is still a report and is delivered, unlike a null one.
    const PathCase cases[] = {
        {u"/data/user/0/files/photo.png", "/data/user/0/files/photo.png"},
        {u"/storage/Bilder/Frühling 🌷.jpg", "/storage/Bilder/Frühling 🌷.jpg"},
        {u"", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.delivered);
        paths.clear();
        javaSaves(jvm::newString(c.java));
        EXPECT_EQ(jvm::pendingException(), "");
        EXPECT_EQ(paths, std::vector<std::string>{c.delivered});
    }
}

TEST_F(SavedImage, NullPathDeliversNothing) {
    javaSaves(nullptr);
    EXPECT_TRUE(paths.empty());
}

TEST_F(SavedImage, ReportWithoutCallbackIsIgnored) {
    // Replaces the callback from SetUp with an empty one, so paths would stay empty even if Java's
    // call got through; the check for an exception shows that the call itself ended well.
    ImagePickerHost::RegisterImageSavedCallback({});
    javaSaves(jvm::newString(u"/data/photo.png"));
    EXPECT_EQ(jvm::pendingException(), "");
    EXPECT_TRUE(paths.empty());
}

// Binding fails both for an unknown method on the real class and for an unknown class, and neither
// may leave an exception pending or disturb the binding made in SetUp.
TEST_F(SavedImage, BindingAMissingNativeFails) {
    EXPECT_FALSE(bridge::jni::bindNativeString(ImagePickerHost::ClassPath(), "onImageLost"));
    EXPECT_FALSE(bridge::jni::bindNativeString("org/veskaband/host/Nowhere", "onImageSaved"));
    EXPECT_FALSE(jvm::env()->ExceptionCheck());
    // The real binding is untouched.
    javaSaves(jvm::newString(u"/data/still.png"));
    EXPECT_EQ(paths, std::vector<std::string>{"/data/still.png"});
}

// Local references: checked JNI warns as soon as the live references of a local frame exceed
// the capacity planned for it (plus a small margin). The calls run inside a frame of 16, so a
// single reference left behind per call would show up long before the 10,000th call.
constexpr jint kFrameCapacity = 16;

// Proves that the search text used by the next test really appears when references leak; without
// this, that test could pass because nothing is ever reported.
TEST_F(JniBridge, LeakDetectorSeesALeak) {
    // The detector itself: a frame that leaks a hundred strings is reported.
    JNIEnv* env = jvm::env();
    ASSERT_EQ(env->PushLocalFrame(kFrameCapacity), JNI_OK);
    for (int i = 0; i < 100; ++i) env->NewStringUTF("leak");
    env->PopLocalFrame(nullptr);
    EXPECT_NE(jvm::output().find("JNI local refs"), std::string::npos);
    // Otherwise TearDown would find the warning provoked here and fail the test.
    jvm::clearOutput();
}

TEST_F(JniBridge, LocalReferencesDoNotAccumulate) {
    JNIEnv* env = jvm::env();
    ASSERT_EQ(env->PushLocalFrame(kFrameCapacity), JNI_OK);
    constexpr int kCalls = 10'000;
    for (int i = 0; i < kCalls; ++i) {
        LocalNotification::show("Daily coins 😀", i, 1);
        CustomClass::IsConnectedToInternet();
        ImagePickerHost::openPhoto();
        bridge::findStatic(kAds, "NoSuchMethod", "()V");  // a failed lookup releases its class
    }
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(jvm::output().find("JNI local refs"), std::string::npos) << jvm::output();
    // The local kCalls hides the class name, hence the ::. Three calls a round reach Java and the
    // failed lookup adds none, so 10,000 rounds give 30,000 records. This also rules out that no
    // leak was seen merely because the calls did nothing.
    EXPECT_EQ(jvm::callInt(::kCalls, "count", "()I"), 3 * kCalls);
}

}  // namespace
