// A small HTTP server on loopback for the end-to-end tests and benchmarks: it
// answers each connection with the next scripted reply, byte for byte, and
// then closes it. Once the script runs out it answers with an empty body,
// which ends the watcher through its own failure path.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct reply {
    std::string raw;      // everything sent on the connection
    int delayms = 0;      // wait this long before answering
    std::string endless{};  // sent again and again after raw, until the client goes away
    int pausems = 0;      // between two sendings of endless
};

struct request {
    std::string head;     // request line and headers, as received
    std::chrono::steady_clock::time_point at;
};

using headerlist = std::vector<std::pair<std::string, std::string>>;

// A whole response: status line, the given headers, Content-Length and body.
reply response(int status, const headerlist &headers, const std::string &body);
// A page served with "Content-Type: <contenttype>".
reply page(const std::string &body, const std::string &contenttype = "text/html; charset=utf-8");
// A page of no announced length, sent in the given chunks and then, if
// `endless` is set, in that chunk for ever.
reply chunked(const std::vector<std::string> &chunks, const std::string &endless = "");

// Whether anything accepts a connection on the loopback port now.
bool listening(int port);

// The reply to the n-th connection, counting from 0. It is called on the
// server's thread while the client waits for its answer.
using replyfor = std::function<reply(size_t n)>;
// The reply to a request, from its request line and headers (for a server
// of several pages, told apart by their paths).
using replyto = std::function<reply(const std::string &head)>;

class httpserver {
public:
    httpserver(int port, std::vector<reply> script);
    httpserver(int port, replyfor replies);
    httpserver(int port, replyto replies);
    ~httpserver();
    httpserver(const httpserver &) = delete;
    httpserver &operator=(const httpserver &) = delete;

    std::vector<request> requests();

private:
    httpserver(int port, std::function<reply(size_t n, const std::string &head)> replies);
    void serve();
    void answer(int fd);

    int listener_ = -1;
    std::function<reply(size_t n, const std::string &head)> replies_;
    size_t next_ = 0;
    std::vector<request> requests_;
    std::mutex mutex_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
