/*
 * Simulates the first network's start-up: callbacks queue in one shared KitState until a single
 * delayed job marks the kit ready and calls them in order. Requests made after that are answered
 * by a zero-delay job, not inside the call.
 */
#include "platform/adkit/PrimaryAdKit.h"

#include <vector>

#include "platform/adkit/AdKitSim.h"

namespace eng {
namespace {
struct KitState {
  bool initialized = false;
  bool initializing = false;
  std::vector<std::function<void(const PrimaryInitStatus&)>> waiting;
};
KitState& K() {
  static KitState k;
  return k;
}
}  // namespace

void PrimaryAdKit::Initialize(std::function<void(const PrimaryInitStatus&)> onComplete) {
  KitState& k = K();
  if (k.initialized) {
    if (onComplete) AdKitSim::After(0.0f, [onComplete] { onComplete(PrimaryInitStatus{}); });
    return;
  }
  if (onComplete) k.waiting.push_back(std::move(onComplete));
  if (k.initializing) return;
  k.initializing = true;
  AdKitSim::After(AdKitSim::Options().initSeconds, [] {
    KitState& kit = K();
    kit.initializing = false;
    kit.initialized = true;
    // Moved out first, since a callback may call Reset, which would replace the list being walked.
    auto waiting = std::move(kit.waiting);
    kit.waiting.clear();
    for (auto& cb : waiting) cb(PrimaryInitStatus{});
  });
}

bool PrimaryAdKit::IsInitialized() { return K().initialized; }
bool PrimaryAdKit::IsInitializing() { return K().initializing; }
void PrimaryAdKit::Reset() { K() = KitState{}; }

}  // namespace eng
