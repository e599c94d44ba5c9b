#pragma once
// Working lists that keep their room from call to call, for walks that run hundreds of times a frame
// (waking and destroying a crowd's bullets) and may run inside one another: a hook called during a walk may
// start another walk of the same kind, which then gets a list of its own.
#include <memory>
#include <vector>

namespace eng {

template <class T>
class ScratchLists {
 public:
  // An empty list, the caller's until the lease ends.
  class Lease {
   public:
    explicit Lease(ScratchLists& owner) : _owner(owner), _list(owner.Take()) {}
    ~Lease() {
      _list.clear();
      --_owner._depth;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() { return _list; }
    std::vector<T>* operator->() { return &_list; }

   private:
    ScratchLists& _owner;
    std::vector<T>& _list;
  };

 private:
  std::vector<T>& Take() {
    // Each list has a place of its own, so a lease keeps its list while deeper ones are made.
    if (_depth == _lists.size()) _lists.push_back(std::make_unique<std::vector<T>>());
    return *_lists[_depth++];
  }
  std::vector<std::unique_ptr<std::vector<T>>> _lists;
  size_t _depth = 0;
};

}  // namespace eng
