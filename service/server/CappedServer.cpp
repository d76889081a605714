/*
 * Replaces the library's handling of a connection with one that counts connections per address and
 * gives each request a single deadline. A worker identifies the peer, admits or refuses it, then
 * loops: wait for a request, wrap the socket in a fresh stream, let the library process it. The
 * read buffer lives as long as the connection, the deadline only as long as one request. The count
 * of open connections is shared by the workers and guarded by a mutex.
 */
#include "service/server/CappedServer.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace service {

namespace {
using Clock = std::chrono::steady_clock;

// The buffer starts empty, so an address that cannot be converted gives an empty text.
std::string AddressOf(const sockaddr_storage& at) {
    char text[INET6_ADDRSTRLEN] = "";
    const void* ip = at.ss_family == AF_INET6
                         ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&at)->sin6_addr)
                         : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&at)->sin_addr);
    ::inet_ntop(at.ss_family, ip, text, sizeof text);
    return text;
}

int PortOf(const sockaddr_storage& at) {
    return ntohs(at.ss_family == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&at)->sin6_port
                                          : reinterpret_cast<const sockaddr_in*>(&at)->sin_port);
}

// A hang-up or an error also counts as ready, so the recv or send that follows reports it at once
// instead of the caller waiting out its timeout.
bool Ready(socket_t sock, short events, int timeoutMs) {
    pollfd p{sock, events, 0};
    return ::poll(&p, 1, timeoutMs) > 0 && (p.revents & (events | POLLHUP | POLLERR));
}

}  // namespace

// The library reads a request's head a byte at a time; without a buffer each byte would cost a poll and a
// recv. It belongs to the connection, since one recv may take the start of the next request too.
struct CappedServer::Received {
    char bytes[4096];
    std::size_t at = 0, end = 0;
    bool empty() const { return at == end; }
};

namespace {

// One request's exchange: every read must come before the request's deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, CappedServer::Received& received, std::chrono::seconds readTimeout,
                   std::chrono::seconds writeTimeout)
        : sock_(sock),
          received_(received),
          deadline_(Clock::now() + readTimeout),
          writeTimeoutMs_(static_cast<int>(writeTimeout.count() * 1000)) {}

    // Past the deadline even bytes already waiting are not read: a fast drip would always have one.
    bool is_readable() const override {
        // The wait is bounded by what is left of the deadline: 3 s into a 5 s limit, poll waits at
        // most 2 s.
        const int left = RemainingMs();
        return left > 0 && (!received_.empty() || Ready(sock_, POLLIN, left));
    }
    bool is_writable() const override { return Ready(sock_, POLLOUT, writeTimeoutMs_); }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable()) return -1;
        // The socket is read only once the buffer is used up. A recv result of 0 (the peer closed)
        // or below is passed on unchanged.
        if (received_.empty()) {
            const ssize_t n = ::recv(sock_, received_.bytes, sizeof received_.bytes, 0);
            if (n <= 0) return n;
            received_.at = 0;
            received_.end = static_cast<std::size_t>(n);
        }
        // May return less than was asked for: with 300 bytes buffered and 1000 wanted it returns
        // 300, and the next call goes to the socket.
        const std::size_t n = std::min(size, received_.end - received_.at);
        std::memcpy(ptr, received_.bytes + received_.at, n);
        received_.at += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        // MSG_NOSIGNAL makes a write to a closed connection fail with an error; otherwise SIGPIPE
        // would by default end the whole process.
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Name(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Name(::getsockname, ip, port); }
    socket_t socket() const override { return sock_; }

private:
    int RemainingMs() const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    }
    void Name(int (*get)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage at{};
        socklen_t size = sizeof at;
        if (get(sock_, reinterpret_cast<sockaddr*>(&at), &size) != 0) return;
        ip = AddressOf(at);
        port = PortOf(at);
    }

    socket_t sock_;
    CappedServer::Received& received_;
    // Fixed at construction and never extended by arriving bytes. The stream is made after
    // AwaitRequest returns, so idle time between requests does not count against it.
    Clock::time_point deadline_;
    int writeTimeoutMs_;
};
}  // namespace

// With a cap of 6, the seventh simultaneous connection is refused. Each success must be paired
// with one Release.
bool CappedServer::Admit(const std::string& address) {
    std::lock_guard lock(mutex_);
    if (open_[address] >= perAddress_) return false;
    ++open_[address];
    return true;
}

void CappedServer::Release(const std::string& address) {
    std::lock_guard lock(mutex_);
    // Dropping the entry at zero keeps the map to addresses that have a connection open.
    if (--open_[address] == 0) open_.erase(address);
}

bool CappedServer::AwaitRequest(socket_t sock, const Received& received) const {
    static constexpr int kSliceMs = 100;  // so that a stopping server is noticed
    // The start of a pipelined request may already be in the buffer, where poll would not see it.
    if (!received.empty()) return true;
    const auto until = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET && Clock::now() < until)
        if (Ready(sock, POLLIN, kSliceMs)) return true;
    return false;
}

bool CappedServer::process_and_close_socket(socket_t sock) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    // Peers whose address cannot be read share the empty key, and so one cap.
    const std::string address =
        ::getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &size) == 0 ? AddressOf(peer) : "";
    bool served = false;
    if (Admit(address)) {
        Received received;
        for (std::size_t left = keep_alive_max_count_; left > 0 && AwaitRequest(sock, received); --left) {
            DeadlineStream stream(sock, received, std::chrono::seconds(read_timeout_sec_),
                                  std::chrono::seconds(write_timeout_sec_));
            bool closed = false;
            // On the last permitted request the library is told to close the connection, so the
            // client does not expect another.
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed) break;
        }
        Release(address);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace service
