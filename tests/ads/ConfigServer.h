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

namespace ads_test {

class ConfigServer {
 public:
  ConfigServer() {
    _server.Post("/config", [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock<std::mutex> lock(_mutex);
      ++_requests;
      _lastBody = req.body;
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
  ~ConfigServer() {
    Release();
    _server.stop();
    _thread.join();
  }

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
  std::string LastBody() {
    std::lock_guard<std::mutex> lock(_mutex);
    return _lastBody;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }

  // A loopback URL on which nothing listens: the port was free a moment ago and is closed again.
  static std::string DownUrl() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + "/config";
  }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _cv;
  int _status = 200;
  std::string _body = "{}";
  std::string _lastBody;
  int _requests = 0;
  bool _hold = false;
  bool _released = false;
  bool _waiting = false;
};

}  // namespace ads_test
