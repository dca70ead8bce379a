#include "engine/core/application.h"

#include <ctime>

namespace engine {

namespace {
Application* g_app = nullptr;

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

HostServices* g_host = nullptr;
}  // namespace

Application::Application() {
    g_app = this;
}
Application::~Application() {
    if (g_app == this) g_app = nullptr;
}
Application* Application::shared() {
    return g_app;
}

void Application::setHostServices(HostServices* services) {
    g_host = services;
}

HostServices& Application::host() {
    static DefaultHost fallback;
    return g_host ? *g_host : fallback;
}

}  // namespace engine
