#pragma once
// The HTTP server's connection handling with two limits the library lacks: a request must arrive whole
// within the read timeout (the library's timeout is per read, so a client dripping a byte at a time holds
// a worker for as long as it likes), and each address keeps at most a set number of connections open, the
// rest closed unanswered, so that one client cannot take every worker.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

#include <httplib.h>

namespace service {

class CappedServer : public httplib::Server {
public:
    explicit CappedServer(std::size_t connectionsPerAddress) : perAddress_(connectionsPerAddress) {}

    struct Received;

private:
    bool process_and_close_socket(socket_t sock) override;
    bool Admit(const std::string& address);
    void Release(const std::string& address);
    // Waits for the next request on a kept-alive connection; false when none came or the server stops.
    bool AwaitRequest(socket_t sock, const Received& received) const;

    const std::size_t perAddress_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> open_;
};

}  // namespace service
