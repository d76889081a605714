#pragma once
// A loopback HTTP proxy in front of a service that can be told to misbehave, for the network-fault tests.
// Each request is read whole and then, by the fault in force when it arrived, passed on or spoiled.
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

enum class Fault {
    kNone,         // passed on
    kRefuse,       // nothing listens: connections are refused, open ones closed
    kReset,        // the connection is reset once the request is in
    kStall,        // passed on, the answer dripped a byte every 50 ms
    kTimeout,      // the request is read and never answered
    kServerError,  // an HTTP 500 with an HTML page
    kGarbage,      // an HTTP 200 whose body is random bytes
    kTruncate,     // passed on, half the answer sent and the connection closed
    kHugeBody,     // an HTTP 200 announcing 64 MB and streaming them
};
const char* Name(Fault fault);

class FaultProxy {
public:
    // Listens on a free loopback port; passes requests on to the service on `upstreamPort`.
    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Set(Fault fault);
    // The next request to `path` alone gets `fault` (one that answers a request: not kRefuse).
    void SpoilNext(Fault fault, const std::string& path);
    // Requests that reached the service.
    int passedOn() const { return passedOn_; }

private:
    void Listen();
    void Accept();
    void Serve(int client);
    // The fault of a request spoilt once, or kNone.
    Fault Spoiled(const std::string& request);
    // The answer of the service to one request, read whole; empty when it could not be had.
    std::string PassOn(const std::string& request);
    // Waits for `fd` to become readable in slices, so that a stop is noticed; false on a stop.
    bool AwaitReadable(int fd) const;

    const int upstreamPort_;
    int port_ = 0;
    std::atomic<Fault> fault_{Fault::kNone};
    Fault spoilNext_ = Fault::kNone;  // under the mutex
    std::atomic<bool> stopping_{false};
    std::atomic<int> passedOn_{0};
    std::mutex mutex_;
    std::string spoilPath_;
    int listener_ = -1;  // -1 while refusing
    std::vector<std::thread> connections_;
    std::thread acceptor_;
};

}  // namespace test_support
