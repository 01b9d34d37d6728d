/*
 * Serves scripted replies over loopback TCP, one connection at a time on a background thread. The
 * public constructors wrap their argument into one function of connection number and request head,
 * which the private constructor stores before it binds, listens and starts the thread. That thread
 * loops in serve, while answer reads a head, records it, asks the function for a reply and sends
 * its bytes. The recorded requests are shared with the test's thread under the mutex, and the stop
 * flag ends the polling and pausing loops.
 */
#include "httpserver.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char *reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// False once the client has gone away.
bool sendall(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so each round goes on from the offset reached.
        // MSG_NOSIGNAL turns a closed connection into an error result; without it SIGPIPE would
        // end the test process.
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

}  // namespace

reply response(int status, const headerlist &headers, const std::string &body)
{
    std::string raw = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
    for (const auto &[name, value] : headers)
        raw += name + ": " + value + "\r\n";
    // The length counts bytes, not characters: a body of one three-byte UTF-8 character announces
    // 3.
    raw += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    raw += "Connection: close\r\n\r\n";
    return {raw + body};
}

reply page(const std::string &body, const std::string &contenttype)
{
    return response(200, {{"Content-Type", contenttype}}, body);
}

bool listening(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The kernel completes the connection from the listen queue, before any accept. A probe of an
    // httpserver sends no request, so answer returns without recording it or using up a reply.
    bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return connected;
}

reply chunked(const std::vector<std::string> &chunks, const std::string &endless)
{
    auto chunk = [](const std::string &data) {
        char size[32];
        // The size is in hexadecimal and leaves out both line ends: 26 bytes of data give "1a".
        // Empty data would give the chunk that ends the body.
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + data + "\r\n";
    };
    reply r{"HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
            "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"};
    for (const std::string &c : chunks)
        r.raw += chunk(c);
    if (endless.empty())
        r.raw += "0\r\n\r\n";
    else
        r.endless = chunk(endless);
    return r;
}

httpserver::httpserver(int port, std::vector<reply> script)
    : httpserver(port, [script = std::move(script)](size_t n) {
          return n < script.size() ? script[n] : page("");
      })
{
}

httpserver::httpserver(int port, replyfor replies)
    : httpserver(port, [replies = std::move(replies)](size_t n, const std::string &) {
          return replies(n);
      })
{
}

httpserver::httpserver(int port, replyto replies)
    : httpserver(port, [replies = std::move(replies)](size_t, const std::string &head) {
          return replies(head);
      })
{
}

httpserver::httpserver(int port, std::function<reply(size_t, const std::string &)> replies)
    : replies_(std::move(replies))
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        throw std::runtime_error("test server: socket: " + std::string(std::strerror(errno)));
    // Must be set before bind, so that a port can be taken again while connections of an earlier
    // server linger in TIME_WAIT.
    int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 16) != 0) {
        // Saved first because close may change errno. The destructor does not run when this
        // constructor throws, so the socket is closed here.
        int err = errno;
        ::close(listener_);
        throw std::runtime_error("test server: cannot listen on port " + std::to_string(port) +
                                 ": " + std::strerror(err));
    }
    // Started last, since serve uses the listener and the reply function at once.
    thread_ = std::thread([this] { serve(); });
}

httpserver::~httpserver()
{
    // The listener is closed only after the join, as the thread polls it until it sees the flag.
    stop_ = true;
    thread_.join();
    ::close(listener_);
}

std::vector<request> httpserver::requests()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void httpserver::serve()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The short timeout lets the loop notice the stop flag while no client comes.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        answer(fd);
        ::close(fd);
    }
}

void httpserver::answer(int fd)
{
    std::string head;
    char buf[4096];
    // With a single thread, a client that never completes its head would hold up all later ones,
    // so it is dropped after five seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (stop_ || std::chrono::steady_clock::now() > deadline)
            return;
        if (::poll(&p, 1, 50) <= 0)
            continue;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return;
        head.append(buf, size_t(n));
    }

    reply r;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Adding 2 keeps the line end of the last header and drops the blank line and any body
        // bytes read with it.
        requests_.push_back({head.substr(0, head.find("\r\n\r\n") + 2),
                             std::chrono::steady_clock::now()});
        // Runs with the mutex held, so a reply function must not call requests(), which would wait
        // for the same mutex. The request is recorded before any delay, so a test can see it while
        // the answer is pending.
        r = replies_(next_++, requests_.back().head);
    }
    // Sleeps in steps of 10 ms, so that a long delay does not hold up the destructor.
    auto pause = [this](int ms) {
        for (int waited = 0; waited < ms && !stop_; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    pause(r.delayms);
    bool open = sendall(fd, r.raw);
    while (open && !r.endless.empty() && !stop_) {
        open = sendall(fd, r.endless);
        pause(r.pausems);
    }
    ::shutdown(fd, SHUT_WR);
}
