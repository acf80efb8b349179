// Slot recycling for device handles, apart from the storage the slots index.
// A freed slot retires: its generation moves on at once (so every handle to
// it goes stale), but it becomes reusable only after EndFrame, so work of the
// frame that still names the slot can never reach a new occupant.
//
//   HandlePool pool;
//   HandleSlot s = pool.Allocate();   // {index, generation}
//   pool.IsLive(s.index, s.generation);
//   pool.Free(s.index, s.generation);  // false: stale or never issued
//   pool.EndFrame();                   // retired slots may be taken again
#pragma once

#include <cstdint>
#include <vector>

namespace orrery {

struct HandleSlot {
  uint32_t index;
  uint32_t generation;
};

class HandlePool {
 public:
  HandleSlot Allocate() {
    if (!free_.empty()) {
      const uint32_t index = free_.back();
      free_.pop_back();
      live_[index] = 1;
      return {index, generations_[index]};
    }
    const auto index = static_cast<uint32_t>(generations_.size());
    generations_.push_back(1);
    live_.push_back(1);
    return {index, 1};
  }

  bool IsLive(uint32_t index, uint32_t generation) const {
    return index < generations_.size() && live_[index] != 0 && generations_[index] == generation;
  }

  // Retires the slot; false (nothing changed) for a stale or never-issued one.
  bool Free(uint32_t index, uint32_t generation) {
    if (!IsLive(index, generation)) return false;
    live_[index] = 0;
    uint32_t next = generation + 1;
    if (next == 0) next = 1;  // 0 stays the never-issued generation
    generations_[index] = next;
    retired_.push_back(index);
    return true;
  }

  // Slots retired since the last call become reusable.
  void EndFrame() {
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
  }

  uint32_t SlotCount() const { return static_cast<uint32_t>(generations_.size()); }
  uint32_t LiveCount() const;

 private:
  std::vector<uint32_t> generations_;
  std::vector<uint8_t> live_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> retired_;
};

}  // namespace orrery
