#pragma once
// The broadphase: a hashed uniform grid rebuilt every step from the colliders' bounds. Only colliders that
// changed since the last step look for partners, so the cost follows the moving colliders and their
// neighbours, not the square of everything. Boxes far larger than the cell (floors, walls) are kept apart
// and checked against the others directly.
#include <cstdint>
#include <vector>

#include "platform/physics/WorldShape.h"

namespace eng {

class ContactGrid {
 public:
  // `ids` are the slots taking part; `bounds` is indexed by slot.
  void Build(const std::vector<uint32_t>& ids, const std::vector<Aabb>& bounds);
  // Appends every pair (lower slot << 32 | higher slot) whose bounds overlap and of which at least one slot
  // is marked in `changed` (indexed by slot), once each. `changedIds` lists the marked slots.
  void FindPairs(const std::vector<uint32_t>& changedIds, const std::vector<uint8_t>& changed,
                 const std::vector<Aabb>& bounds, std::vector<uint64_t>& out) const;

  float cellSize() const { return _cell; }
  size_t oversizedCount() const { return _oversized.size(); }

 private:
  struct Range {
    int32_t lo[3];
    int32_t hi[3];
    bool oversized;
  };
  uint32_t Bucket(int32_t x, int32_t y, int32_t z) const;
  int32_t CellOf(float v) const;

  float _cell = 1.0f;
  float _invCell = 1.0f;
  uint32_t _mask = 0;
  std::vector<Range> _ranges;      // by slot
  std::vector<uint32_t> _start;    // bucket -> first entry (size buckets + 1)
  std::vector<uint32_t> _entries;  // slots, grouped by bucket
  std::vector<uint32_t> _stamp;    // bucket -> last slot + 1 written, to list a slot once per bucket
  std::vector<uint32_t> _cursor;   // fill position per bucket while building
  std::vector<uint32_t> _oversized;
  const std::vector<uint32_t>* _ids = nullptr;
};

}  // namespace eng
