#include "platform/physics/ContactGrid.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Cells per axis beyond which a box is checked on its own instead of being spread over the grid.
constexpr int32_t kMaxSpan = 8;
constexpr int32_t kMaxCells = 64;
// Far-out coordinates share the edge cells instead of overflowing the cell index.
constexpr float kCellLimit = 1.0e6f;

uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}
}  // namespace

int32_t ContactGrid::CellOf(float v) const {
  const float c = std::floor(v * _invCell);
  return static_cast<int32_t>(Clamp(c, -kCellLimit, kCellLimit));
}

uint32_t ContactGrid::Bucket(int32_t x, int32_t y, int32_t z) const {
  const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (uint32_t(z) * 83492791u);
  return (h ^ (h >> 16)) & _mask;
}

void ContactGrid::Build(const std::vector<uint32_t>& ids, const std::vector<Aabb>& bounds) {
  _ids = &ids;
  _oversized.clear();
  if (_ranges.size() < bounds.size()) _ranges.resize(bounds.size());
  // A cell about the size of the typical collider keeps each one in a few cells with few neighbours.
  double sum = 0.0;
  for (uint32_t id : ids) {
    const Vec3 e = bounds[id].max - bounds[id].min;
    sum += std::max(e.x, std::max(e.y, e.z));
  }
  const float mean = ids.empty() ? 1.0f : static_cast<float>(sum / double(ids.size()));
  _cell = std::max(mean * 1.5f, 1e-3f);
  _invCell = 1.0f / _cell;

  size_t entryCount = 0;
  for (uint32_t id : ids) {
    Range& r = _ranges[id];
    int64_t cells = 1;
    r.oversized = false;
    for (int k = 0; k < 3; ++k) {
      r.lo[k] = CellOf(bounds[id].min[k]);
      r.hi[k] = CellOf(bounds[id].max[k]);
      const int32_t span = r.hi[k] - r.lo[k] + 1;
      if (span > kMaxSpan) r.oversized = true;
      cells *= span;
    }
    if (r.oversized || cells > kMaxCells) {
      r.oversized = true;
      _oversized.push_back(id);
      continue;
    }
    entryCount += size_t(cells);
  }
  uint32_t buckets = 64;
  while (buckets < entryCount * 2) buckets <<= 1;
  _mask = buckets - 1;
  _start.assign(buckets + 1, 0);
  _stamp.assign(buckets, 0);

  // Counting sort of (bucket, slot): count, prefix, fill.
  auto forEachCell = [&](const Range& r, auto&& fn) {
    for (int32_t x = r.lo[0]; x <= r.hi[0]; ++x)
      for (int32_t y = r.lo[1]; y <= r.hi[1]; ++y)
        for (int32_t z = r.lo[2]; z <= r.hi[2]; ++z) fn(Bucket(x, y, z));
  };
  for (uint32_t id : ids) {
    if (_ranges[id].oversized) continue;
    forEachCell(_ranges[id], [&](uint32_t b) {
      if (_stamp[b] == id + 1) return;
      _stamp[b] = id + 1;
      ++_start[b + 1];
    });
  }
  for (uint32_t b = 0; b < buckets; ++b) _start[b + 1] += _start[b];
  _entries.resize(_start[buckets]);
  std::fill(_stamp.begin(), _stamp.end(), 0u);
  _cursor.assign(_start.begin(), _start.end() - 1);
  for (uint32_t id : ids) {
    if (_ranges[id].oversized) continue;
    forEachCell(_ranges[id], [&](uint32_t b) {
      if (_stamp[b] == id + 1) return;
      _stamp[b] = id + 1;
      _entries[_cursor[b]++] = id;
    });
  }
}

void ContactGrid::FindPairs(const std::vector<uint32_t>& changedIds, const std::vector<uint8_t>& changed,
                            const std::vector<Aabb>& bounds, std::vector<uint64_t>& out) const {
  for (uint32_t a : changedIds) {
    const Range& ra = _ranges[a];
    if (ra.oversized) continue;  // handled with the oversized below
    const Aabb& ba = bounds[a];
    for (int32_t x = ra.lo[0]; x <= ra.hi[0]; ++x)
      for (int32_t y = ra.lo[1]; y <= ra.hi[1]; ++y)
        for (int32_t z = ra.lo[2]; z <= ra.hi[2]; ++z) {
          const uint32_t bucket = Bucket(x, y, z);
          for (uint32_t e = _start[bucket], end = _start[bucket + 1]; e < end; ++e) {
            const uint32_t b = _entries[e];
            if (b == a || (changed[b] && b < a)) continue;  // a pair of two changed slots is found by the lower
            const Range& rb = _ranges[b];
            // Shared cells: only the first one (the lowest corner of the overlap) reports the pair.
            if (x != std::max(ra.lo[0], rb.lo[0]) || y != std::max(ra.lo[1], rb.lo[1]) ||
                z != std::max(ra.lo[2], rb.lo[2]))
              continue;
            if (ba.Overlaps(bounds[b])) out.push_back(PairKey(a, b));
          }
        }
  }
  // Oversized boxes against everything: all of it when the box changed, the changed ones otherwise.
  for (uint32_t o : _oversized) {
    const Aabb& bo = bounds[o];
    if (changed[o]) {
      for (uint32_t b : *_ids) {
        if (b == o || (_ranges[b].oversized && b < o && changed[b])) continue;
        if (bo.Overlaps(bounds[b])) out.push_back(PairKey(o, b));
      }
    } else {
      for (uint32_t b : changedIds) {
        if (b == o || _ranges[b].oversized) continue;  // an oversized changed box covers this pair itself
        if (bo.Overlaps(bounds[b])) out.push_back(PairKey(o, b));
      }
    }
  }
}

}  // namespace eng
