// Every page of the default game laid out on a tall phone, a desktop window and a narrow phone: no two
// labels' glyphs overlap, no control is drawn over another's label, every label stays on the screen, and every
// control is wholly on it. The win page keeps the middle of the screen, where the crowd cheers, clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/RunRecord.h"
#include "game/UiManager.h"
#include "platform/data/SceneLoader.h"
#include "platform/render/Font.h"
#include "platform/render/UiPainter.h"
#include "platform/scene/Input.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "platform/ui/UiLayout.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// The middle of the screen, as shares of its height from the bottom, where the crowd stands on the win page.
constexpr float kCrowdBandLow = 0.36f;
constexpr float kCrowdBandHigh = 0.62f;

struct ScreenSize {
  int width, height;
};

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  constexpr float kSlack = 0.5f;  // touching edges are fine
  return a.x + kSlack < b.x + b.w && b.x + kSlack < a.x + a.w && a.y + kSlack < b.y + b.h && b.y + kSlack < a.y + a.h;
}

bool Within(const ScreenRect& r, const ScreenRect& outer) {
  constexpr float kSlack = 0.5f;
  return r.x >= outer.x - kSlack && r.y >= outer.y - kSlack && r.x + r.w <= outer.x + outer.w + kSlack &&
         r.y + r.h <= outer.y + outer.h + kSlack;
}

bool Inside(const ScreenRect& r, int width, int height) { return Within(r, {0.0f, 0.0f, float(width), float(height)}); }

std::string Describe(const ScreenRect& r) {
  std::ostringstream s;
  s << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
  return s.str();
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

class PageLayout : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(_font.Load(Font::UiFontFiles(), error)) << error;
    SettingsStore::UseMemory();
    // A long level number, so the level labels are as wide as they get.
    SettingsStore::SetInt("Level", 88888);
    Screen::SetSize(GetParam().width, GetParam().height);
    _load = SceneLoader::LoadSceneFile(test::SourcePath("assets/scenes/Game.json"));
    ASSERT_TRUE(_load.ok) << _load.Message();
    _frames.Run(3);
    _canvas = _rt.Find("/Canvas");
    ASSERT_NE(_canvas, nullptr);
  }

  // Shows exactly `shown` among the canvas's children.
  void Show(const std::vector<std::string>& shown) {
    for (Transform* child : _canvas->transform().children())
      child->gameObject().SetActive(std::find(shown.begin(), shown.end(), child->gameObject().name) != shown.end());
  }

  // Numbers at their widest and the words filled in at run time at their longest.
  void FillLabels() {
    for (Text* t : _rt.FindObjectsOfType<Text>()) {
      if (!t->gameObject().activeInHierarchy()) continue;
      if (AllDigits(t->text)) t->text = "99999";
      if (t->text.empty()) t->text = "UNSTOPPABLE";
    }
  }

  // Where a label's glyphs are drawn.
  ScreenRect GlyphBox(const Text& t) {
    return UiPainter::Place(_font, t.text, t.fontSize * UiLayout::ScaleOf(t.transform()),
                            UiPainter::LabelRect(t.gameObject(), UiLayout::RectOf(t.transform())), t.alignment)
        .box;
  }

  // The faults of what shows now, one a line; empty when the layout is sound.
  std::string Faults(const std::string& what) {
    FillLabels();
    const int w = GetParam().width, h = GetParam().height;
    std::string faults;
    struct Placed {
      std::string path;
      ScreenRect box;
    };
    std::vector<Placed> labels;
    for (Text* t : _rt.FindObjectsOfType<Text>()) {
      if (!t->isActiveAndEnabled() || t->text.empty() || t->color.a <= 0.0f) continue;
      const ScreenRect box = GlyphBox(*t);
      const std::string path = t->gameObject().Path();
      if (!Inside(box, w, h)) faults += what + ": '" + path + "' runs off the screen at " + Describe(box) + "\n";
      for (const Placed& other : labels)
        if (Overlap(box, other.box))
          faults += what + ": '" + path + "' " + Describe(box) + " overlaps '" + other.path + "' " +
                    Describe(other.box) + "\n";
      labels.push_back(Placed{path, box});
    }
    std::vector<Component*> controls;
    for (Button* b : _rt.FindObjectsOfType<Button>()) controls.push_back(b);
    for (Toggle* t : _rt.FindObjectsOfType<Toggle>()) controls.push_back(t);
    for (Component* c : controls) {
      if (!c->isActiveAndEnabled()) continue;
      const ScreenRect r = UiLayout::RectOf(c->transform());
      if (dynamic_cast<Toggle*>(c)) {
        const ScreenRect knob = UiPainter::SwitchRect(r);
        for (const Placed& label : labels)
          if (Overlap(knob, label.box))
            faults += what + ": the switch of '" + c->gameObject().Path() + "' is under '" + label.path + "'\n";
      }
      // A drawn control covers what lies under it: no other label may sit there.
      if (c->GetComponent<Image>()) {
        const std::string own = c->gameObject().Path() + "/";
        for (const Placed& label : labels)
          if (label.path.rfind(own, 0) != 0 && Overlap(r, label.box))
            faults += what + ": control '" + c->gameObject().Path() + "' is drawn over '" + label.path + "'\n";
      }
      if (r.w < 1.0f || r.h < 1.0f || !Inside(r, w, h))
        faults +=
            what + ": control '" + c->gameObject().Path() + "' is not wholly on the screen: " + Describe(r) + "\n";
    }
    if (labels.empty()) faults += what + ": no label shows\n";
    return faults;
  }

  Font _font;
  Runtime _rt;
  test::FrameDriver _frames{_rt};
  LoadResult _load;
  SceneObject* _canvas = nullptr;
};

TEST_P(PageLayout, EveryPageAloneKeepsItsLabelsApartAndItsControlsOnScreen) {
  // The play page shows only during a run, with the crowd's count over the crowd: checked below.
  std::vector<std::string> pages;
  for (Transform* child : _canvas->transform().children())
    if (child->gameObject().name != "GamePlay") pages.push_back(child->gameObject().name);
  ASSERT_GE(pages.size(), 3u);
  std::string faults;
  for (const std::string& page : pages) {
    Show({page});
    faults += Faults(page);
  }
  EXPECT_EQ(faults, "");
}

// Every invitation of the lose page, the longest included, fits among its labels.
TEST_P(PageLayout, EachInvitationToTryAgainFitsTheLosePage) {
  ASSERT_NE(RunRecord::instance, nullptr);
  ASSERT_GE(RunRecord::instance->invitations.size(), 3u);
  ASSERT_EQ(RunRecord::instance->invitationLabels.size(), 1u);
  Text* invite = RunRecord::instance->invitationLabels[0].Get();
  ASSERT_NE(invite, nullptr);
  Show({"Lose"});
  std::string faults;
  for (const RunRecord::Invitation& band : RunRecord::instance->invitations) {
    invite->text = band.text;
    faults += Faults("Lose with '" + band.text + "'");
  }
  EXPECT_EQ(faults, "");
}

// The crowd cheers at the finish in the middle of the screen (the view test finds it there): the win page
// draws nothing across that band but its light tint.
TEST_P(PageLayout, TheWinPageKeepsTheMiddleOfTheScreenClearForTheCrowd) {
  Show({"Win"});
  FillLabels();
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  const ScreenRect band{0.0f, kCrowdBandLow * h, w, (kCrowdBandHigh - kCrowdBandLow) * h};
  SceneObject* page = _rt.Find("/Canvas/Win");
  ASSERT_NE(page, nullptr);
  std::string faults;
  int looked = 0;
  for (Image* image : _rt.FindObjectsOfType<Image>()) {
    if (!image->isActiveAndEnabled() || &image->gameObject() == page) continue;
    ++looked;
    const ScreenRect r = UiLayout::RectOf(image->transform());
    if (Overlap(r, band)) faults += "'" + image->gameObject().Path() + "' " + Describe(r) + "\n";
  }
  for (Text* t : _rt.FindObjectsOfType<Text>()) {
    if (!t->isActiveAndEnabled() || t->text.empty()) continue;
    ++looked;
    const ScreenRect box = GlyphBox(*t);
    if (Overlap(box, band)) faults += "'" + t->gameObject().Path() + "' " + Describe(box) + "\n";
  }
  EXPECT_GT(looked, 8);
  EXPECT_EQ(faults, "") << "drawn across the crowd's band " << Describe(band);
}

// While a road code is typed the entry lies over the start page: what it covers it covers wholly, and nothing
// of the page shows half under it.
TEST_P(PageLayout, TheRoadCodeEntryCoversTheStartPageWhollyOrNotAtAll) {
  Show({"Start"});
  SceneObject* entry = _rt.Find("/Canvas/Start/RoadEntry");
  ASSERT_NE(entry, nullptr);
  entry->SetActive(true);
  FillLabels();
  const ScreenRect panel = UiLayout::RectOf(entry->transform());
  const std::string inside = entry->Path() + "/";
  std::string faults;
  int looked = 0;
  auto check = [&](const Component& c, const ScreenRect& r) {
    const std::string path = c.gameObject().Path();
    if (&c.gameObject() == entry || path.rfind(inside, 0) == 0) return;
    ++looked;
    if (Overlap(r, panel) && !Within(r, panel)) faults += "'" + path + "' " + Describe(r) + "\n";
  };
  for (Image* image : _rt.FindObjectsOfType<Image>())
    if (image->isActiveAndEnabled()) check(*image, UiLayout::RectOf(image->transform()));
  for (Text* t : _rt.FindObjectsOfType<Text>())
    if (t->isActiveAndEnabled() && !t->text.empty()) check(*t, GlyphBox(*t));
  EXPECT_GT(looked, 8);
  EXPECT_EQ(faults, "") << "half under the entry " << Describe(panel);
}

TEST_P(PageLayout, ThePlayPageWithItsPopUpsAndTheCrowdsCountKeepsItsLabelsApart) {
  ASSERT_NE(GameManager::instance, nullptr);
  GameManager::instance->StartButton();
  _frames.RunSeconds(2.0);  // the count over the crowd follows it into place
  ASSERT_EQ(UiManager::instance->pageType, PageType::GamePlay);
  Show({"GamePlay", "PlusOne", "FeedBack"});
  EXPECT_EQ(Faults("GamePlay with its pop-ups"), "");
}

TEST_P(PageLayout, ThePlayPagesFirstFrameShowsTheRoadAtItsStartAndTheCountOverTheCrowd) {
  ASSERT_NE(GameManager::instance, nullptr);
  // No frame runs between the press and the drawing of the page it brings up.
  GameManager::instance->StartButton();
  const Image* fill = _rt.Find("/Canvas/GamePlay/Progress/Fill")->GetComponent<Image>();
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.0f) << "the bar shows the road not yet run, not the data's full bar";
  const SceneObject* bubble = _rt.Find("/Canvas/GamePlay/CrowdCount/Bubble");
  ASSERT_TRUE(bubble->activeInHierarchy());
  const ScreenRect r = UiLayout::RectOf(bubble->transform());
  const float w = static_cast<float>(GetParam().width), h = static_cast<float>(GetParam().height);
  EXPECT_TRUE(Inside(r, GetParam().width, GetParam().height)) << Describe(r);
  EXPECT_GT(r.x + 0.5f * r.w, 0.25f * w) << "over the crowd, not in the corner";
  EXPECT_GT(r.y + 0.5f * r.h, 0.25f * h) << "over the crowd, not in the corner";
}

INSTANTIATE_TEST_SUITE_P(Screens, PageLayout,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1280, 720}, ScreenSize{390, 844}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
