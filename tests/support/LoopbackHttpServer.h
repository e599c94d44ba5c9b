#pragma once
// A real HTTP server on 127.0.0.1 standing in for the remote configuration service. Its answer can be
// changed between requests; a held answer waits until Release (at most 20 s, or until the server stops).
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace eng::test {

class LoopbackHttpServer {
 public:
  struct Seen {
    std::string method, body, contentType;
  };

  LoopbackHttpServer() {
    _server.Post("/config", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(_mutex);
      ++_requests;
      _last = Seen{req.method, req.body, req.get_header_value("Content-Type")};
      if (_hold) {
        _waiting = true;
        _cv.wait_for(lock, std::chrono::seconds(20), [this] { return _released; });
        _waiting = false;
      }
      res.status = _status;
      res.set_content(_body, "application/json");
    });
    _port = _server.bind_to_any_port("127.0.0.1");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    for (int i = 0; i < 1000 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~LoopbackHttpServer() {
    Release();
    _server.stop();
    _thread.join();
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void Answer(int status, std::string body) {
    std::lock_guard<std::mutex> lock(_mutex);
    _status = status;
    _body = std::move(body);
    _hold = false;
  }
  // The next answers wait for Release.
  void Hold() {
    std::lock_guard<std::mutex> lock(_mutex);
    _hold = true;
    _released = false;
  }
  void Release() {
    {
      std::lock_guard<std::mutex> lock(_mutex);
      _released = true;
    }
    _cv.notify_all();
  }
  // A request is being held right now.
  bool Waiting() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _waiting;
  }
  int Requests() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
  }
  Seen Last() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _last;
  }
  int Port() const { return _port; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }

  // A loopback port on which nothing listens: it was free a moment ago and is closed again.
  static int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
  }
  static std::string DownUrl() { return "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/config"; }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _cv;
  int _status = 200;
  std::string _body = "{}";
  Seen _last;
  int _requests = 0;
  bool _hold = false;
  bool _released = false;
  bool _waiting = false;
};

}  // namespace eng::test
