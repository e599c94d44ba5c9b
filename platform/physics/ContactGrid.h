#pragma once
// The broadphase: a hashed uniform grid that keeps its colliders between steps. A collider is placed again
// only when its bounds leave the cells they covered, so still colliders cost nothing, and only colliders
// that changed look for partners: the cost follows the moving colliders and their neighbours, not the
// square of everything. Boxes far larger than a cell (floors, walls) are kept apart and checked against
// the others directly.
//
// Colliders are kept apart by group (their category), so a collider looks only into the groups it can pair
// with: a bullet never walks the bullets around it. Filtering is the OR rule of Collider::Meets.
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/physics/WorldShape.h"

namespace eng {

class ContactGrid {
 public:
  // Empties the grid and sets a new cell size; room is made for about `expectedEntries` cell entries.
  void Reset(float cellSize, size_t expectedEntries);
  // Puts `slot` in the cells its bounds cover, in the cells of `group` (moving it when it was placed already).
  // An unlisted slot keeps its cells and group but stays out of the buckets: it looks for partners but is
  // never looked for. That serves a group whose every member changed this step (a swarm of bullets): its
  // members find all their pairs themselves, so its slots need not be moved between cells at each step.
  // Unlisted slots must be marked changed, and two groups that can pair must not both be unlisted.
  void Place(uint32_t slot, const Aabb& bounds, uint32_t group, bool listed = true);
  void Remove(uint32_t slot);

  // What the colliders of one group hold at this step, gathered by the caller as it walks them.
  struct GroupSummary {
    uint32_t members = 0;
    uint32_t changed = 0;
    uint32_t categories = 0;  // the OR of its members' categories
    uint32_t masks = 0;       // and of their masks
  };

  // Appends every pair (lower slot << 32 | higher slot) whose bounds overlap, whose categories and masks
  // meet, and of which at least one slot is marked in `changed` (indexed by slot), once each. `groups`
  // summarises the placed slots by group, `changedIds` lists the marked slots that are placed, `ids` every
  // placed slot; `bounds`, `categories` and `masks` are indexed by slot.
  void FindPairs(const GroupSummary (&groups)[32], const std::vector<uint32_t>& ids,
                 const std::vector<uint32_t>& changedIds, const std::vector<uint8_t>& changed,
                 const std::vector<Aabb>& bounds, const std::vector<uint32_t>& categories,
                 const std::vector<uint32_t>& masks, std::vector<uint64_t>& out);

  // The group a category is kept in: its lowest bit.
  static uint32_t GroupOf(uint32_t category) { return category == 0 ? 0u : uint32_t(std::countr_zero(category)); }

  float cellSize() const { return _cell; }
  size_t oversizedCount() const { return _oversized.size(); }
  size_t entryCount() const { return _entries; }
  size_t bucketCount() const { return _buckets.empty() ? 0 : size_t(_mask) + 1; }

 private:
  struct Range {
    int32_t lo[3] = {0, 0, 0};
    int32_t hi[3] = {0, 0, 0};
    uint32_t group = 0;
    uint32_t member = 0;  // its place in its group's list of slots in the buckets
    bool placed = false;
    bool oversized = false;
    bool listed = true;
  };
  uint32_t Bucket(int32_t x, int32_t y, int32_t z, uint32_t group) const;
  int32_t CellOf(float v) const;
  Range RangeOf(const Aabb& bounds) const;

  float _cell = 0.0f;
  float _invCell = 0.0f;
  uint32_t _mask = 0;
  size_t _entries = 0;
  std::vector<Range> _ranges;  // by slot
  // By slot: each bucket it is listed in and its place there, so leaving a crowded cell costs nothing more
  // than leaving an empty one.
  struct Entry {
    uint32_t bucket, index;
  };
  // The entries of one slot, the first few kept in place: a collider that changes cells every step (a
  // bullet) is then moved without reading a list from elsewhere on the heap.
  struct Where {
    static constexpr uint32_t kInline = 8;
    uint32_t count = 0;
    Entry first[kInline];
    std::vector<Entry> more;
    Entry& operator[](uint32_t i) { return i < kInline ? first[i] : more[i - kInline]; }
    void Add(const Entry& e) {
      if (count < kInline)
        first[count] = e;
      else
        more.push_back(e);
      ++count;
    }
    void Clear() {
      count = 0;
      more.clear();
    }
  };
  std::vector<Where> _where;
  std::vector<std::vector<uint32_t>> _buckets;  // slots; a slot is listed once per bucket
  std::vector<uint32_t> _oversized;
  // Per group, the slots in the buckets. A collider looks into a group of a few members by its list, which
  // is cheaper than visiting its cells' buckets: the few enemies that a swarm of bullets seeks, say.
  std::vector<uint32_t> _members[32];
  std::vector<uint32_t> _groups;  // groups with members at this step (working state of FindPairs)
};

}  // namespace eng
