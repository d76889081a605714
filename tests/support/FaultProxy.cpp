#include "tests/support/FaultProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <utility>

namespace test_support {

namespace {
constexpr int kSliceMs = 20;

sockaddr_in Loopback(int port) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return at;
}

bool SendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

// One HTTP message from `fd`: the head and a body of its Content-Length. Empty when the peer closed first.
template <class Readable>
std::string ReadMessage(int fd, Readable readable) {
    std::string message;
    std::size_t whole = std::string::npos;
    char chunk[4096];
    while (message.size() < whole) {
        if (!readable(fd)) return "";
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, 0);
        if (got <= 0) return "";
        message.append(chunk, static_cast<std::size_t>(got));
        const auto headEnd = message.find("\r\n\r\n");
        if (whole == std::string::npos && headEnd != std::string::npos) {
            std::size_t length = 0;
            std::string head = message.substr(0, headEnd);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (const auto at = head.find("content-length:"); at != std::string::npos)
                length = std::stoul(head.substr(at + 15));
            whole = headEnd + 4 + length;
        }
    }
    return message;
}

std::string Answer(const char* status, const std::string& type, const std::string& body) {
    return std::string("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}
}  // namespace

const char* Name(Fault fault) {
    switch (fault) {
        case Fault::kNone:
            return "none";
        case Fault::kRefuse:
            return "refuse";
        case Fault::kReset:
            return "reset";
        case Fault::kStall:
            return "stall";
        case Fault::kTimeout:
            return "timeout";
        case Fault::kServerError:
            return "server_error";
        case Fault::kGarbage:
            return "garbage";
        case Fault::kTruncate:
            return "truncate";
        case Fault::kHugeBody:
            return "huge_body";
    }
    return "?";
}

FaultProxy::FaultProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
    Listen();
    acceptor_ = std::thread([this] { Accept(); });
}

FaultProxy::~FaultProxy() {
    stopping_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    if (listener_ >= 0) ::close(listener_);
}

void FaultProxy::Listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at = Loopback(port_);
    socklen_t size = sizeof at;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), size) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        ::close(fd);
        throw std::runtime_error("the fault proxy cannot listen");
    }
    port_ = ntohs(at.sin_port);
    listener_ = fd;
}

void FaultProxy::Set(Fault fault) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    if (fault == Fault::kRefuse && listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    } else if (fault != Fault::kRefuse && listener_ < 0) {
        Listen();  // the same port again
    }
}

void FaultProxy::SpoilNext(Fault fault, const std::string& path) {
    std::lock_guard lock(mutex_);
    spoilNext_ = fault;
    spoilPath_ = "POST " + path + " ";
}

Fault FaultProxy::Spoiled(const std::string& request) {
    std::lock_guard lock(mutex_);
    if (!request.starts_with(spoilPath_)) return Fault::kNone;
    spoilPath_.clear();
    return std::exchange(spoilNext_, Fault::kNone);
}

bool FaultProxy::AwaitReadable(int fd) const {
    while (!stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kSliceMs) > 0) return true;
        if (fault_ == Fault::kRefuse) return false;
    }
    return false;
}

void FaultProxy::Accept() {
    while (!stopping_) {
        int listener;
        {
            std::lock_guard lock(mutex_);
            listener = listener_;
        }
        pollfd p{listener, POLLIN, 0};
        if (listener < 0 || ::poll(&p, 1, kSliceMs) <= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(listener < 0 ? kSliceMs : 0));
            continue;
        }
        std::lock_guard lock(mutex_);
        if (listener != listener_) continue;  // closed for refusing meanwhile
        const int client = ::accept(listener, nullptr, nullptr);
        if (client >= 0) connections_.emplace_back([this, client] { Serve(client); });
    }
}

std::string FaultProxy::PassOn(const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in at = Loopback(upstreamPort_);
    std::string answer;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && SendAll(fd, request)) {
        ++passedOn_;
        answer = ReadMessage(fd, [this](int s) { return AwaitReadable(s); });
    }
    ::close(fd);
    return answer;
}

void FaultProxy::Serve(int client) {
    std::mt19937 random(static_cast<unsigned>(client));
    for (;;) {
        const std::string request = ReadMessage(client, [this](int s) { return AwaitReadable(s); });
        if (request.empty()) break;
        const Fault fault = fault_ != Fault::kNone ? fault_.load() : Spoiled(request);
        if (fault == Fault::kRefuse) break;
        if (fault == Fault::kReset) {
            const linger now{1, 0};  // closing with a zero linger sends a reset
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &now, sizeof now);
            break;
        }
        if (fault == Fault::kTimeout) {  // held until the client gives up
            char sink[256];
            while (AwaitReadable(client) && ::recv(client, sink, sizeof sink, 0) > 0) {
            }
            break;
        }
        if (fault == Fault::kServerError) {
            if (!SendAll(client,
                         Answer("500 Internal Server Error", "text/html", "<html><body>oops</body></html>")))
                break;
            continue;
        }
        if (fault == Fault::kGarbage) {
            std::string body(512, '\0');
            for (char& c : body) c = static_cast<char>(random());
            if (!SendAll(client, Answer("200 OK", "application/json", body))) break;
            continue;
        }
        if (fault == Fault::kHugeBody) {
            SendAll(client,
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 67108864\r\n\r\n"
                    "{\"status\":0,\"msg\":\"\",\"data\":{\"pad\":\"");
            const std::string pad(64 * 1024, 'x');
            for (int i = 0; i < 1024 && !stopping_ && SendAll(client, pad); ++i) {
            }
            break;
        }
        const std::string answer = PassOn(request);
        if (answer.empty()) break;
        if (fault == Fault::kTruncate) {
            SendAll(client, std::string_view(answer).substr(0, answer.size() / 2));
            break;
        }
        if (fault == Fault::kStall) {
            for (std::size_t i = 0; i < answer.size() && !stopping_ && SendAll(client, answer.substr(i, 1));
                 ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            break;
        }
        if (!SendAll(client, answer)) break;
    }
    ::close(client);
}

}  // namespace test_support
