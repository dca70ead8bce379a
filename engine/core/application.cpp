/*
 * Keeps one application pointer and one host-services pointer per engine context, both in a record
 * fetched through the context's service lookup. Constructing an Application enters it there, and
 * shared() reads it back; while no host services are installed, host() answers from the record's
 * built-in fallback.
 */
#include "engine/core/application.h"

#include <ctime>

#include "engine/context/internal/services.h"

namespace engine {

namespace {

class DefaultHost : public HostServices {
  public:
    bool openURL(const std::string&) override { return false; }
    LocalDate today() override {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return {local.tm_mday, local.tm_mon, local.tm_year};
    }
};

// Per engine context: its application object and the host services installed for it.
struct HostService {
    Application* app = nullptr;
    HostServices* host = nullptr;
    DefaultHost fallback;
};

HostService& service() {
    return detail::currentService<HostService>(detail::Service::Host);
}

}  // namespace

Application::Application() {
    service().app = this;
}
Application::~Application() {
    // A later application may already hold the slot; its entry must survive this one's
    // destruction.
    if (service().app == this) service().app = nullptr;
}
Application* Application::shared() {
    return service().app;
}

// Null brings the fallback back.
void Application::setHostServices(HostServices* services) {
    service().host = services;
}

HostServices& Application::host() {
    HostService& s = service();
    return s.host ? *s.host : s.fallback;
}

}  // namespace engine
