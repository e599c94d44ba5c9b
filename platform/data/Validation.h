#pragma once
// Collects what a component's validation hook finds wrong with its data. Errors refuse the load; warnings
// are logged and the load goes on.
#include <string>
#include <vector>

namespace eng {

class Validation {
 public:
  explicit Validation(std::string where = {}) : _where(std::move(where)) {}
  void Error(const std::string& message) { errors.push_back(_where.empty() ? message : _where + ": " + message); }
  void Warning(const std::string& message) { warnings.push_back(_where.empty() ? message : _where + ": " + message); }
  void SetWhere(std::string where) { _where = std::move(where); }
  bool ok() const { return errors.empty(); }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;

 private:
  std::string _where;
};

}  // namespace eng
