/*
 * Fills the builder's own request step by step and returns the builder, so calls can be chained.
 */
#include "platform/adkit/AdRequest.h"

namespace eng {

AdRequest::Builder& AdRequest::Builder::AddKeyword(std::string keyword) {
  _request._keywords.push_back(std::move(keyword));
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
  _request._testDevices.push_back(std::move(deviceId));
  return *this;
}

// A repeated key replaces its earlier value, while repeated keywords and devices are kept.
AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
  _request._extras[std::move(key)] = std::move(value);
  return *this;
}

}  // namespace eng
