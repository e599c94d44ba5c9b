#include "platform/physics/ContactGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace eng {

namespace {
// Cells per axis, and in all, beyond which a box is checked on its own instead of spread over the grid.
constexpr int32_t kMaxSpan = 8;
constexpr int64_t kMaxCells = 64;
// Far-out coordinates share the edge cells instead of overflowing the cell index.
constexpr float kCellLimit = 1.0e6f;
// Members up to which a group is searched by its list rather than by the buckets of a collider's cells.
constexpr size_t kListedUpTo = 16;

uint64_t PairKey(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }

bool Meet(const std::vector<uint32_t>& categories, const std::vector<uint32_t>& masks, uint32_t a, uint32_t b) {
  return ((categories[a] & masks[b]) | (categories[b] & masks[a])) != 0;
}

// Six ints compared in place; std::equal on such short runs becomes a call to memcmp.
template <class R>
bool SameCells(const R& a, const R& b) {
  return a.lo[0] == b.lo[0] && a.lo[1] == b.lo[1] && a.lo[2] == b.lo[2] && a.hi[0] == b.hi[0] && a.hi[1] == b.hi[1] &&
         a.hi[2] == b.hi[2];
}

template <class Fn>
void ForEachCell(const int32_t lo[3], const int32_t hi[3], Fn&& fn) {
  for (int32_t x = lo[0]; x <= hi[0]; ++x)
    for (int32_t y = lo[1]; y <= hi[1]; ++y)
      for (int32_t z = lo[2]; z <= hi[2]; ++z) fn(x, y, z);
}
}  // namespace

int32_t ContactGrid::CellOf(float v) const {
  const float c = std::floor(v * _invCell);
  return static_cast<int32_t>(c < -kCellLimit ? -kCellLimit : (c > kCellLimit ? kCellLimit : c));
}

uint32_t ContactGrid::Bucket(int32_t x, int32_t y, int32_t z, uint32_t group) const {
  const uint32_t h =
      (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(z) * 83492791u) ^ (group * 2654435761u);
  return (h ^ (h >> 16)) & _mask;
}

ContactGrid::Range ContactGrid::RangeOf(const Aabb& bounds) const {
  Range r;
  int64_t cells = 1;
  for (int k = 0; k < 3; ++k) {
    r.lo[k] = CellOf(bounds.min[k]);
    r.hi[k] = CellOf(bounds.max[k]);
    const int32_t span = r.hi[k] - r.lo[k] + 1;
    if (span > kMaxSpan) r.oversized = true;
    cells *= span;
  }
  if (cells > kMaxCells) r.oversized = true;
  r.placed = true;
  return r;
}

void ContactGrid::Reset(float cellSize, size_t expectedEntries) {
  _cell = std::max(cellSize, 1e-3f);
  _invCell = 1.0f / _cell;
  size_t buckets = 64;
  while (buckets < expectedEntries * 2) buckets <<= 1;
  _mask = uint32_t(buckets - 1);
  // Emptied, not freed: the buckets keep their room for the colliders placed again right after.
  for (auto& b : _buckets) b.clear();
  if (_buckets.size() < buckets) _buckets.resize(buckets);
  for (Range& r : _ranges) r.placed = false;
  for (Where& w : _where) w.Clear();
  for (auto& members : _members) members.clear();
  _oversized.clear();
  _entries = 0;
}

void ContactGrid::Place(uint32_t slot, const Aabb& bounds, uint32_t group, bool listed) {
  if (_ranges.size() <= slot) {
    _ranges.resize(slot + 1);
    _where.resize(slot + 1);
  }
  Range next = RangeOf(bounds);
  next.group = group;
  next.listed = listed;
  Range& current = _ranges[slot];
  if (current.placed && current.oversized == next.oversized && current.group == next.group &&
      current.listed == next.listed && SameCells(current, next))
    return;
  if (current.placed) Remove(slot);
  current = next;
  if (current.oversized) {
    _oversized.push_back(slot);
    return;
  }
  if (!current.listed) return;
  current.member = uint32_t(_members[current.group].size());
  _members[current.group].push_back(slot);
  Where& where = _where[slot];
  ForEachCell(current.lo, current.hi, [&](int32_t x, int32_t y, int32_t z) {
    const uint32_t b = Bucket(x, y, z, current.group);
    std::vector<uint32_t>& bucket = _buckets[b];
    // Cells of this slot that share a bucket list it once (nothing else is added meanwhile).
    if (!bucket.empty() && bucket.back() == slot) return;
    where.Add(Entry{b, uint32_t(bucket.size())});
    bucket.push_back(slot);
    ++_entries;
  });
}

void ContactGrid::Remove(uint32_t slot) {
  if (slot >= _ranges.size() || !_ranges[slot].placed) return;
  Range& r = _ranges[slot];
  r.placed = false;
  if (r.oversized) {
    std::erase(_oversized, slot);
    return;
  }
  if (!r.listed) return;
  std::vector<uint32_t>& members = _members[r.group];
  const uint32_t last = members.back();
  members[r.member] = last;
  _ranges[last].member = r.member;
  members.pop_back();
  Where& where = _where[slot];
  for (uint32_t i = 0; i < where.count; ++i) {
    const Entry e = where[i];
    std::vector<uint32_t>& bucket = _buckets[e.bucket];
    const uint32_t moved = bucket.back();
    bucket[e.index] = moved;
    bucket.pop_back();
    --_entries;
    if (moved == slot) continue;
    Where& movedWhere = _where[moved];
    for (uint32_t k = 0; k < movedWhere.count; ++k)
      if (Entry& m = movedWhere[k]; m.bucket == e.bucket) {
        m.index = e.index;
        break;
      }
  }
  where.Clear();
}

void ContactGrid::FindPairs(const GroupSummary (&groups)[32], const std::vector<uint32_t>& ids,
                            const std::vector<uint32_t>& changedIds, const std::vector<uint8_t>& changed,
                            const std::vector<Aabb>& bounds, const std::vector<uint32_t>& categories,
                            const std::vector<uint32_t>& masks, std::vector<uint64_t>& out) {
  // Only the groups with some member in the buckets can be looked into.
  _groups.clear();
  for (uint32_t g = 0; g < 32; ++g)
    if (!_members[g].empty()) _groups.push_back(g);
  for (uint32_t a : changedIds) {
    const Range& ra = _ranges[a];
    if (ra.oversized) continue;  // handled with the oversized below
    const Aabb& ba = bounds[a];
    // A pair of two changed slots is found by the lower, unless this one is unlisted: then the other never
    // meets it in a bucket or a list, and this side reports the pair.
    const bool otherSideFinds = ra.listed;
    const auto consider = [&](uint32_t b) {
      if (b == a || (changed[b] && b < a && otherSideFinds)) return false;
      return Meet(categories, masks, a, b) && ba.Overlaps(bounds[b]);
    };
    for (uint32_t g : _groups) {
      // Only the groups that hold a collider this one can pair with.
      if (((categories[a] & groups[g].masks) | (groups[g].categories & masks[a])) == 0) continue;
      const std::vector<uint32_t>& members = _members[g];
      if (members.size() <= kListedUpTo) {
        for (uint32_t b : members)
          if (consider(b)) out.push_back(PairKey(a, b));
        continue;
      }
      ForEachCell(ra.lo, ra.hi, [&](int32_t x, int32_t y, int32_t z) {
        for (uint32_t b : _buckets[Bucket(x, y, z, g)]) {
          if (_ranges[b].group != g || !consider(b)) continue;  // another group shares the bucket
          const Aabb& bb = bounds[b];
          // Cells both cover: only the first (the lowest corner of the overlap) reports the pair. This also
          // drops colliders of other cells that merely share the bucket.
          if (x != CellOf(std::max(ba.min.x, bb.min.x)) || y != CellOf(std::max(ba.min.y, bb.min.y)) ||
              z != CellOf(std::max(ba.min.z, bb.min.z)))
            continue;
          out.push_back(PairKey(a, b));
        }
      });
    }
  }
  // Oversized boxes against everything: all of it when the box changed, the changed ones otherwise.
  for (uint32_t o : _oversized) {
    const Aabb& bo = bounds[o];
    if (changed[o]) {
      for (uint32_t b : ids) {
        if (b == o || (_ranges[b].oversized && changed[b] && b < o)) continue;
        if (Meet(categories, masks, o, b) && bo.Overlaps(bounds[b])) out.push_back(PairKey(o, b));
      }
    } else {
      for (uint32_t b : changedIds) {
        if (b == o || _ranges[b].oversized) continue;  // an oversized changed box covers this pair itself
        if (Meet(categories, masks, o, b) && bo.Overlaps(bounds[b])) out.push_back(PairKey(o, b));
      }
    }
  }
}

}  // namespace eng
