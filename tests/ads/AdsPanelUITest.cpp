// The hidden ads panel: the quick-tap opening and the controls filled from the live ad component.
#include <gtest/gtest.h>

#include "ads/AdsPanelUI.h"
#include "ads/AdsTestSupport.h"
#include "platform/ui/UiElements.h"

using namespace ads_test;

namespace {

// Drives the panel through its hidden button and reads the result back from the panel's child
// controls, which are found by name. The names must match those in ads_panel.json.
class AdsPanelUITest : public AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    // Frames of 1/16 s keep tap times exact, so the 0.5 s boundary is tested exactly.
    frames->SetDt(0.0625);
  }
  void LoadPanel() {
    LoadFixture("ads_panel.json");
    // The panel starts inactive, so the search has to include inactive objects. The button is
    // active and is found without that.
    panel = rt->FindObjectOfType<AdsPanelUI>(true);
    button = rt->FindObjectOfType<eng::Button>();
    ASSERT_TRUE(panel && button);
    RunSeconds(1.0);  // taps start well after the game started
  }
  // Taps the hidden control, then lets `gap` seconds pass.
  void Tap(double gap) {
    // The wait comes after the click, so each gap decides how the next tap counts, not the one
    // just made.
    button->Click();
    RunSeconds(gap);
  }
  eng::Toggle& ToggleAt(const char* name) {
    return *panel->transform().Find(name)->gameObject().GetComponent<eng::Toggle>();
  }
  std::string TextAt(const char* name) {
    return panel->transform().Find(name)->gameObject().GetComponent<eng::Text>()->text;
  }

  AdsPanelUI* panel = nullptr;
  eng::Button* button = nullptr;
};

// A tap less than 0.5 s after the previous one adds to the count, and a longer or equal gap
// restarts it at 1. With gaps of 0.25, 0.5 and 0.25 s the counts run 1, 2, 1, 2, so the panel
// stays closed, while a third quick tap opens it.
TEST_F(AdsPanelUITest, OpensAfterMoreQuickTapsThanCountMax) {
  struct Case {
    const char* name;
    std::vector<double> gaps;  // after each tap
    std::vector<int> counts;   // count after each tap
    int opensAtTap;            // 1-based; 0 = stays closed
  };
  const std::vector<Case> cases = {
      {"three quick taps", {0.125, 0.25, 0.25}, {1, 2, 3}, 3},
      {"a pause of exactly 0.5 s starts again", {0.25, 0.5, 0.25, 0.375}, {1, 2, 1, 2}, 0},
      {"a long pause then three quick ones", {0.25, 2.0, 0.125, 0.125, 0.125}, {1, 2, 1, 2, 3}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Launch();
    // The frame time is set again after each launch, because the exact 0.5 s row relies on it:
    // eight frames of 0.0625 s add up to 0.5 without rounding.
    frames->SetDt(0.0625);
    LoadPanel();
    for (size_t i = 0; i < c.gaps.size(); ++i) {
      Tap(c.gaps[i]);
      EXPECT_EQ(panel->count, c.counts[i]) << "tap " << i + 1;
      const bool shouldBeOpen = c.opensAtTap != 0 && static_cast<int>(i) + 1 >= c.opensAtTap;
      EXPECT_EQ(panel->gameObject().activeSelf(), shouldBeOpen) << "tap " << i + 1;
    }
  }
}

TEST_F(AdsPanelUITest, ShowsTheLiveAdComponentsSettings) {
  LoadFixture("designer_ads.json");
  LoadPanel();
  Tap(0.125);
  Tap(0.125);
  Tap(0.125);
  ASSERT_TRUE(panel->gameObject().activeSelf());
  EXPECT_TRUE(ToggleAt("EnableAds").isOn());
  EXPECT_FALSE(ToggleAt("RewardWin").isOn()) << "the win's rewarded choice";
  EXPECT_FALSE(ToggleAt("AdsInLose").isOn());
  EXPECT_EQ(TextAt("RewardId"), "reward-7");
  EXPECT_EQ(TextAt("InterId"), "inter-7");
  EXPECT_EQ(TextAt("BannerId"), "banner-7");

  // Filled again each time it is enabled.
  AdsGameMobile::adsGame->bannerAdId = "banner-8";
  // The open panel does not have to follow the change. Switching it off and on is what makes it
  // read the live component again.
  panel->gameObject().SetActive(false);
  panel->gameObject().SetActive(true);
  EXPECT_EQ(TextAt("BannerId"), "banner-8");
}

TEST_F(AdsPanelUITest, BeforeRemoteSetUpShowsWhatTheComponentHoldsThen) {
  eng::Reachability::Force(eng::NetworkReachability::NotReachable);
  LoadFixture("remote_ads.json");
  LoadPanel();
  // With countMax at 0, the first tap already exceeds it, so one tap opens the panel.
  panel->countMax = 0;
  Tap(0.125);
  ASSERT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(TextAt("RewardId"), "designer-reward");
  EXPECT_TRUE(ToggleAt("RewardWin").isOn());
  EXPECT_TRUE(ToggleAt("EnableAds").isOn());
}

TEST_F(AdsPanelUITest, WithoutAnAdComponentTheControlsKeepTheirValues) {
  LoadPanel();
  panel->countMax = 0;
  Tap(0.125);
  ASSERT_TRUE(panel->gameObject().activeSelf());
  // The untouched controls hold one toggle off, one on and a "-" text, so filling them with
  // blanket defaults would change at least one.
  EXPECT_FALSE(ToggleAt("EnableAds").isOn());
  EXPECT_TRUE(ToggleAt("RewardWin").isOn());
  EXPECT_EQ(TextAt("RewardId"), "-");
}

}  // namespace
