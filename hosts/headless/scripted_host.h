#pragma once
// A host application that answers from a script: connectivity, video readiness, reward grants
// and the photo callback, registered under the same class paths, methods and signatures a phone's
// host classes have. Every call the game makes is recorded, unless the host is made for a
// simulator that never looks at them.

#include <string>
#include <vector>

#include "engine/bridge/host_registry.h"
#include "engine/core/application.h"

namespace headless {

class ScriptedHost : public engine::HostServices {
  public:
    explicit ScriptedHost(bool recordCalls = true);
    ~ScriptedHost() override;

    // Installs the registry as the bridge backend and this object as the host services.
    void install();
    void uninstall();

    bool online = true;         // isConnectedToInternet
    bool videoReady = true;     // IsRewardedLoaded
    bool grantPending = false;  // ISREWARDGRANT answers true once, then false again
    engine::LocalDate date;     // today()

    // The host saved a picture: calls the library's onImageSaved with the path. False when
    // the library listens for no such report.
    bool deliverPhoto(const std::string& path);

    bool openURL(const std::string& url) override;
    engine::LocalDate today() override { return date; }

    engine::bridge::HostRegistry& registry() { return registry_; }
    // Calls since the last take, as JSON objects (class, method, signature, args).
    std::vector<std::string> takeCallsJson();
    std::vector<engine::bridge::HostCall> takeCalls() { return registry_.takeCalls(); }

  private:
    engine::bridge::HostRegistry registry_;
};

// JSON text of a string, quoted and escaped.
std::string JsonQuote(const std::string& s);

}  // namespace headless
