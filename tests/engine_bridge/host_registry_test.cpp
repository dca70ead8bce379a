#include "engine/bridge/host_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace engine::bridge;

const std::string kConn = "org/example/host/Connectivity";
const std::string kShare = "org/example/host/Share";

// Installs a registry as the bridge's backend for one test and removes it afterwards.
class Bridge : public ::testing::Test {
  protected:
    void SetUp() override { setBackend(&host); }
    void TearDown() override { setBackend(nullptr); }
    HostRegistry host{HostRegistry::kKeepForTools};
};

TEST_F(Bridge, NoBackendMeansEveryLookupFails) {
    setBackend(nullptr);
    EXPECT_EQ(findStatic(kConn, "isConnectedToInternet", "()Z"), nullptr);
    EXPECT_FALSE(callStaticBool(kConn, "isConnectedToInternet", "()Z"));
    callStaticVoid(kShare, "open", "()V");  // does nothing, must not crash
}

TEST_F(Bridge, LookupNeedsClassMethodAndExactSignature) {
    int called = 0;
    host.add(kConn, "isConnectedToInternet", "()Z", [&](std::span<const Arg>) {
        ++called;
        return true;
    });
    struct Case {
        std::string classPath, method, signature;
        bool found;
    };
    const Case cases[] = {
        {kConn, "isConnectedToInternet", "()Z", true},
        {kConn + "X", "isConnectedToInternet", "()Z", false},  // missing class
        {kConn, "isConnectedToInternets", "()Z", false},       // missing method
        {kConn, "isconnectedtointernet", "()Z", false},        // names are case-sensitive
        {kConn, "isConnectedToInternet", "()V", false},        // other return type
        {kConn, "isConnectedToInternet", "(I)Z", false},       // other parameters
        {kConn, "isConnectedToInternet", "()Z ", false},       // not even a space
        {"org.example.host.Connectivity", "isConnectedToInternet", "()Z", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(callStaticBool(c.classPath, c.method, c.signature), c.found)
            << c.classPath << "." << c.method << " " << c.signature;
    }
    EXPECT_EQ(called, 1);  // only the exact match reached the handler
    EXPECT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.failedLookups().size(), std::size(cases) - 1);
    EXPECT_EQ(host.failedLookups()[0], kConn + "X.isConnectedToInternet ()Z");
}

TEST_F(Bridge, ArgumentsReachTheHandlerUnchangedAndAreRecorded) {
    std::vector<Arg> received;
    host.add(kShare, "shareText", "(Ljava/lang/String;I)V", [&](std::span<const Arg> args) {
        received.assign(args.begin(), args.end());
        return true;
    });
    const std::vector<Arg> args = {std::string("Zoë 名前 🃏 \"quoted\"\n\\"), std::int32_t{-7}};
    callStaticVoid(kShare, "shareText", "(Ljava/lang/String;I)V", args);
    EXPECT_EQ(received, args);
    ASSERT_EQ(host.calls().size(), 1u);
    EXPECT_EQ(host.calls()[0], (HostCall{kShare, "shareText", "(Ljava/lang/String;I)V", args}));
    EXPECT_EQ(std::get<std::string>(host.calls()[0].args[0]).size(),
              std::string("Zoë 名前 🃏 \"quoted\"\n\\").size());
}

TEST_F(Bridge, QueryAnswersWhatTheHandlerSaysAndVoidIgnoresIt) {
    bool online = false;
    host.add(kConn, "isConnectedToInternet", "()Z", [&](std::span<const Arg>) { return online; });
    EXPECT_FALSE(callStaticBool(kConn, "isConnectedToInternet", "()Z"));
    online = true;
    EXPECT_TRUE(callStaticBool(kConn, "isConnectedToInternet", "()Z"));

    auto m = findStatic(kConn, "isConnectedToInternet", "()Z");
    ASSERT_NE(m, nullptr);
    m->callVoid({});
    EXPECT_EQ(host.calls().size(), 3u);
}

TEST_F(Bridge, RemovedMethodIsNotFoundButAnEarlierLookupStillWorks) {
    host.add(kConn, "ping", "()Z", [](std::span<const Arg>) { return true; });
    auto held = findStatic(kConn, "ping", "()Z");
    host.remove(kConn, "ping", "()Z");
    EXPECT_FALSE(host.has(kConn, "ping", "()Z"));
    EXPECT_EQ(findStatic(kConn, "ping", "()Z"), nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(held->callBool({}));
}

// A call named once keeps what it found; every change of the registrations, and another
// registry in its place, must still be answered by the handler registered now.
TEST_F(Bridge, CallNamedOnceFollowsTheRegistrations) {
    const StaticCall ping(kConn, "ping", "()Z");
    EXPECT_FALSE(ping.callBool());  // nothing registered yet: a miss, noted, not kept
    EXPECT_EQ(host.failedLookups(), (std::vector<std::string>{kConn + ".ping ()Z"}));

    std::vector<std::string> answered;
    auto handler = [&](const char* who, bool answer) {
        return [&answered, who, answer](std::span<const Arg>) {
            answered.push_back(who);
            return answer;
        };
    };
    host.add(kConn, "ping", "()Z", handler("first", true));
    EXPECT_TRUE(ping.callBool());
    EXPECT_TRUE(ping.callBool());
    host.add(kConn, "ping", "()Z", handler("second", false));  // replaced
    EXPECT_FALSE(ping.callBool());
    host.add(kShare, "other", "()V", handler("other", true));  // an unrelated change
    EXPECT_FALSE(ping.callBool());
    host.remove(kConn, "ping", "()Z");
    EXPECT_FALSE(ping.callBool());
    EXPECT_EQ(answered, (std::vector<std::string>{"first", "first", "second", "second"}));

    HostRegistry next{HostRegistry::kKeepForTools};
    next.add(kConn, "ping", "()Z", handler("next", true));
    host.add(kConn, "ping", "()Z", handler("old", true));
    setBackend(&next);
    ping.callVoid();
    setBackend(&host);
    ping.callVoid();
    EXPECT_EQ(answered.back(), "old");
    EXPECT_EQ(answered[answered.size() - 2], "next");
    ASSERT_EQ(next.calls().size(), 1u);
    EXPECT_EQ(next.calls()[0], (HostCall{kConn, "ping", "()Z", {}}));

    setBackend(nullptr);
    EXPECT_FALSE(ping.callBool());  // no host at all
}

// A call named once reaches its handler without the registry's lock: the registration must
// stay whole while its handler runs, even when the handler takes it away, and while another
// thread changes the registrations (the sanitizer run catches a registration freed early).
TEST_F(Bridge, ARegistrationStaysWholeWhileItsHandlerRuns) {
    const StaticCall ping(kConn, "ping", "()Z");
    const struct {
        const char* name;
        std::function<void(HostRegistry&)> change;
        bool answerAfter;  // what the next call answers
    } cases[] = {
        {"removes itself", [](HostRegistry& r) { r.remove(kConn, "ping", "()Z"); }, false},
        {"replaces itself",
         [](HostRegistry& r) {
             r.add(kConn, "ping", "()Z", [](std::span<const Arg>) { return true; });
         },
         true},
        {"changes another", [](HostRegistry& r) { r.remove(kShare, "other", "()V"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.add(kShare, "other", "()V", [](std::span<const Arg>) { return false; });
        const std::string word = "kept in the handler";
        bool changed = false;
        host.add(kConn, "ping", "()Z", [&, word](std::span<const Arg>) {
            if (!changed) {
                changed = true;
                c.change(host);
            }
            return word == "kept in the handler" && !changed;  // reads its own capture
        });
        EXPECT_FALSE(ping.callBool());  // answers after the change, through itself
        EXPECT_TRUE(changed);
        EXPECT_EQ(ping.callBool(), c.answerAfter);
    }
}

TEST(HostRegistryThreads, CallsNamedOnceWhileAnotherThreadChangesTheRegistrations) {
    HostRegistry host;
    const StaticCall ping(kConn, "ping", "()Z");
    std::atomic<bool> stop = false;
    std::atomic<int> answers = 0;
    setBackend(&host);  // both threads use the default engine context
    std::thread caller([&] {
        while (!stop)
            if (ping.callBool()) ++answers;
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string word = "answer " + std::to_string(i);
        host.add(kConn, "ping", "()Z",
                 [word](std::span<const Arg>) { return word.rfind("answer ", 0) == 0; });
        if (i % 3 == 0) host.remove(kConn, "ping", "()Z");
        if (i % 7 == 0) host.add(kShare, "other", "()V", nullptr);
    }
    host.add(kConn, "ping", "()Z", [](std::span<const Arg>) { return true; });
    while (answers == 0) std::this_thread::yield();
    stop = true;
    caller.join();
    setBackend(nullptr);
    EXPECT_GT(answers, 0);
}

TEST_F(Bridge, TakeCallsEmptiesTheRecord) {
    host.add(kShare, "open", "()V",
             nullptr);  // a handler-less method is a no-op that answers false
    callStaticVoid(kShare, "open", "()V");
    EXPECT_FALSE(callStaticBool(kShare, "open", "()V"));
    EXPECT_EQ(host.takeCalls().size(), 2u);
    EXPECT_TRUE(host.calls().empty());
    callStaticVoid(kShare, "open", "()V");
    host.clearCalls();
    EXPECT_TRUE(host.calls().empty());
}

// The game's own registry records nothing, however long it runs; a tool's keeps the latest
// calls only. Failed lookups are listed once per name, however often they are retried.
TEST(HostRegistryRecord, KeepsNothingByDefaultAndOnlyTheLatestWhenAsked) {
    struct Case {
        const char* what;
        std::size_t keep;
        std::size_t kept, dropped;
        int firstKept;
    };
    const Case cases[] = {
        {"the game", 0, 0, 0, -1},
        {"a tool", 3, 3, 7, 7},
        {"room for all", 100, 10, 0, 0},
    };
    for (const auto& c : cases) {
        HostRegistry registry(c.keep);
        setBackend(&registry);
        registry.add(kShare, "frame", "(I)V", nullptr);
        for (int i = 0; i < 10; ++i) {
            const std::vector<Arg> args{std::int32_t{i}};
            callStaticVoid(kShare, "frame", "(I)V", args);
            findStatic(kShare, "missing", "()V");
        }
        setBackend(nullptr);
        auto calls = registry.calls();
        EXPECT_EQ(calls.size(), c.kept) << c.what;
        EXPECT_EQ(registry.droppedCalls(), c.dropped) << c.what;
        if (!calls.empty()) {
            EXPECT_EQ(calls.front().args, std::vector<Arg>{std::int32_t{c.firstKept}}) << c.what;
            EXPECT_EQ(calls.back().args, std::vector<Arg>{std::int32_t{9}}) << c.what;
        }
        EXPECT_EQ(registry.failedLookups(), std::vector<std::string>{kShare + ".missing ()V"})
            << c.what;
    }
}

TEST(NativeCallback, DeliversToTheRegisteredHandlerOnly) {
    const std::string cls = "org/example/host/ImagePicker";
    std::vector<std::string> got;
    EXPECT_FALSE(deliverNativeCallback(cls, "onImageSaved", "/tmp/a.png"));

    registerNativeCallback(cls, "onImageSaved", [&](const std::string& s) { got.push_back(s); });
    EXPECT_TRUE(deliverNativeCallback(cls, "onImageSaved", "/data/фото 📷.png"));
    EXPECT_FALSE(deliverNativeCallback(cls, "onImageSave", "x"));
    EXPECT_EQ(got, (std::vector<std::string>{"/data/фото 📷.png"}));

    // Registering again replaces; a handler may remove itself while it runs.
    registerNativeCallback(cls, "onImageSaved", [&](const std::string& s) {
        got.push_back("second:" + s);
        registerNativeCallback(cls, "onImageSaved", nullptr);
    });
    EXPECT_TRUE(deliverNativeCallback(cls, "onImageSaved", "b"));
    EXPECT_FALSE(deliverNativeCallback(cls, "onImageSaved", "c"));
    EXPECT_EQ(got, (std::vector<std::string>{"/data/фото 📷.png", "second:b"}));
}

}  // namespace
