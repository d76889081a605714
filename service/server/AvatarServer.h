#pragma once
// The generated avatars over HTTP (GET /avatar/<uid>.png). The service program serves them beside its
// requests; the embedded service has no server of its own, so the host starts this one on the loopback.
#include <memory>
#include <string>

namespace httplib {
class Server;
}

namespace service {

void AddAvatarRoute(httplib::Server& server);

class AvatarServer {
public:
    AvatarServer();
    ~AvatarServer();  // stops serving
    // Serves on a free loopback port from a thread of its own; the address avatars are found under
    // ("http://127.0.0.1:<port>/avatar/"), or empty when nothing could be bound.
    std::string Start();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace service
