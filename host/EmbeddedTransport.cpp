/*
 * Runs the game service inside the host's own process, so calls go straight to the service object.
 * Login comes first: it stores the user id that Call passes with each request.
 */
#include "host/ServiceTransport.h"

namespace host {

namespace {
class EmbeddedTransport : public ServiceTransport {
public:
    explicit EmbeddedTransport(service::Options options) : service_(std::move(options)) {}

    std::optional<TransportError> Login(const std::string& deviceId) override {
        uid_ = service_.Login(deviceId);
        // Status 0 is also what the HTTP transport reports when no answer came.
        if (uid_.empty()) return TransportError{0, "the service cannot open its storage"};
        return std::nullopt;
    }

    ServiceReply Call(const std::string& method, const nlohmann::json& args, const std::string& idempotencyKey) override {
        return service_.Handle(uid_, method, args, idempotencyKey);
    }

private:
    service::GameService service_;
    std::string uid_;
};
}  // namespace

std::unique_ptr<ServiceTransport> MakeEmbeddedTransport(service::Options options) {
    return std::make_unique<EmbeddedTransport>(std::move(options));
}

}  // namespace host
