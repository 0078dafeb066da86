#pragma once
// A one-connection-at-a-time HTTP test server on 127.0.0.1: each accepted
// connection reads the request (up to the end of its headers and the
// Content-Length body), answers with the next scripted reply and closes.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Kova::Test {

struct ScriptedReply {
    std::string bytes;
    // Sent in pieces of this size (0: at once).
    std::size_t pieceSize = 0;
    // After the bytes, keeps the connection open without a word more until
    // the server stops.
    bool hang = false;
    // Called on the server's thread before the reply goes out; a test holds
    // the reply back with it until the client has reached a given point.
    std::function<void()> beforeSending = nullptr;
};

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port; }
    std::string Url(const std::string& path) const;
    void Push(ScriptedReply reply);
    // The reply to every request for this path (the request line's second
    // word), before the queue of Push; for transfers that run side by side.
    void Serve(const std::string& path, ScriptedReply reply);
    // The requests received so far, whole.
    std::vector<std::string> Requests();
    // Waits for the n-th request (1-based) to arrive; false after ~10 s.
    bool WaitForRequests(std::size_t count);

private:
    void Serve();

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    bool serving = false;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<ScriptedReply> replies;
    std::map<std::string, ScriptedReply> byPath;
    std::vector<std::string> requests;
    std::thread thread;
};

// A port on 127.0.0.1 on which nothing listens (bound, then released).
int UnusedLoopbackPort();

} // namespace Kova::Test
