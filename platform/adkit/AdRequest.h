#pragma once
// The first ad network's ad request: targeting the network may use when it picks an ad. Built with
// AdRequest::Builder; the game sends an empty one.
#include <map>
#include <string>
#include <vector>

namespace eng {

class AdRequest {
 public:
  class Builder;

  const std::vector<std::string>& keywords() const { return _keywords; }
  const std::vector<std::string>& testDevices() const { return _testDevices; }
  const std::map<std::string, std::string>& extras() const { return _extras; }
  bool IsEmpty() const { return _keywords.empty() && _testDevices.empty() && _extras.empty(); }

 private:
  std::vector<std::string> _keywords;
  std::vector<std::string> _testDevices;
  std::map<std::string, std::string> _extras;
};

class AdRequest::Builder {
 public:
  Builder& AddKeyword(std::string keyword);
  Builder& AddTestDevice(std::string deviceId);
  Builder& AddExtra(std::string key, std::string value);
  AdRequest Build() const { return _request; }

 private:
  AdRequest _request;
};

}  // namespace eng
