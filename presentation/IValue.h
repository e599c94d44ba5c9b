#pragma once
// A display of one value, read and written through `value`.
template <class N>
class IValue {
 public:
  virtual ~IValue() = default;
  virtual N value() const = 0;
  virtual void SetValue(N v) = 0;
};
