/*
 * Swaps the base loader's routine for one that also writes progress to a bar each frame. The
 * base's LoadScene reaches it through the virtual call, and BeginLoad still supplies the
 * completion action.
 */
#include "presentation/LoadeSceneBar.h"

#include "platform/data/Validation.h"

static eng::Registration<LoadeSceneBar> registration("LoadeSceneBar");

void LoadeSceneBar::OnValidate(eng::Validation& v) {
  if (!progressValue) v.Error("progressValue must be set (the bar this loader fills)");
}

eng::Routine LoadeSceneBar::LoadYourAsyncScene(std::string name) {
  co_await eng::WaitSeconds(timeToStar);
  auto op = BeginLoad(name);
  // A load already done on return skips the loop and leaves the bar untouched.
  while (!op->isDone()) {
    // Refused at load time without a bar; a bar destroyed since is skipped.
    if (progressValue) progressValue->SetValue(op->progress() + 0.1f);
    co_await eng::NextFrame();
  }
}

void LoadeSceneBar::Reflect(eng::TypeBuilder<LoadeSceneBar>& t) {
  t.Base<LoadeScene>().Field("progressValue", &LoadeSceneBar::progressValue);
}
