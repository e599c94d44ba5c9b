// Pages, HUD labels, feedback words and the small UI helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/AnimEvents.h"
#include "game/CameraPosition.h"
#include "game/FeedBack.h"
#include "game/GameManager.h"
#include "game/UiManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/data/SceneLoader.h"
#include "platform/scene/Runtime.h"
#include "platform/storage/SettingsStore.h"
#include "platform/ui/UiElements.h"
#include "support/FrameDriver.h"

using namespace eng;

namespace {

// Records the order in which pages are switched off, to check the walk order.
std::vector<std::string>* gSwitchedOff = nullptr;
// Adds its object's name when the page goes from active to inactive. A page that is already off
// adds nothing, so a recorded list holds real switches and not every page visited.
class OffRecorder : public Component {
 public:
  void OnDisable() override {
    // The pointer is null except while a test records, so pages hidden during start-up leave no
    // entries.
    if (gSwitchedOff) gSwitchedOff->push_back(gameObject().name);
  }
};

// A small UI built by hand, without a scene file: four pages, two labels each for level and score,
// and two pop-ups. The lists are filled after the UiManager is added, and the tests then run one
// frame so that its start-up sees them complete. pageObjects is kept apart from ui->pages, so a
// page can still be inspected after a test takes it out of the manager's list.
struct PagesFixture : ::testing::Test {
  Runtime rt;
  test::FrameDriver frames{rt};
  GameManager* gm = nullptr;
  UiManager* ui = nullptr;
  std::vector<SceneObject*> pageObjects;
  std::vector<Text*> levelLabels;
  std::vector<Text*> scoreLabels;
  SceneObject* plusOne = nullptr;
  SceneObject* feedBackPanel = nullptr;

  void SetUp() override {
    SettingsStore::UseMemory();
    gm = &rt.CreateObject("GameManager").AddComponent<GameManager>();
    SceneObject& canvas = rt.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    ui = &canvas.AddComponent<UiManager>();
    // The order matters, because a PageType value is used as an index into pages: GamePlay is 0,
    // Win 1, Lose 2 and Start 3.
    for (const char* name : {"GamePlay", "Win", "Lose", "Start"}) {
      SceneObject& page = rt.CreateObject(name, &canvas.transform());
      page.AddComponent<OffRecorder>();
      pageObjects.push_back(&page);
      ui->pages.push_back(page.ref());
    }
    // Two labels of each kind, so that an update reaching only the first one fails the test.
    for (int i = 0; i < 2; ++i) {
      Text& t = rt.CreateObject("Level" + std::to_string(i), &pageObjects[3]->transform()).AddComponent<Text>();
      levelLabels.push_back(&t);
      ui->levels.push_back(Ref<Text>(&t));
      Text& s = rt.CreateObject("Score" + std::to_string(i), &pageObjects[0]->transform()).AddComponent<Text>();
      // A text no score can produce, which shows whether a label has been written at all.
      s.text = "old";
      scoreLabels.push_back(&s);
      ui->scores.push_back(Ref<Text>(&s));
    }
    plusOne = &rt.CreateObject("PlusOne", &canvas.transform());
    // Both pop-ups begin hidden, so finding one active later means that the manager showed it.
    plusOne->SetActive(false);
    feedBackPanel = &rt.CreateObject("FeedBack", &canvas.transform());
    feedBackPanel->SetActive(false);
    ui->plusOne = plusOne->ref();
    ui->feedBack = feedBackPanel->ref();
  }
  // The recorded vector is local to the test body and already gone here, while the pages are
  // destroyed only after this call. Clearing the pointer keeps a late OnDisable from writing to
  // it.
  void TearDown() override { gSwitchedOff = nullptr; }

  std::vector<bool> Shown() const {
    std::vector<bool> out;
    for (auto* p : pageObjects) out.push_back(p->activeSelf());
    return out;
  }
};

TEST_F(PagesFixture, StartUpShowsStartPageAndFirstLaunchLevel) {
  // The pages were created active. The first frame runs the manager's start-up, which leaves only
  // the start page on.
  frames.Run(1);
  EXPECT_EQ(ui->pageType, PageType::Start);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
  for (Text* t : levelLabels) EXPECT_EQ(t->text, "LEVEL 1");
  EXPECT_FALSE(SettingsStore::HasKey("Level"));  // reading the level writes nothing
  // Score labels are only refreshed by a score change.
  for (Text* t : scoreLabels) EXPECT_EQ(t->text, "old");
}

// Pages before the selected one go off in ascending order, pages after it from the last one down.
// Selecting Start (3) therefore gives 0, 1, 2, and selecting GamePlay (0) gives 3, 2, 1.
TEST_F(PagesFixture, SelectedPageSwitchesOthersOffInOrder) {
  frames.Run(1);
  std::vector<std::string> off;
  gSwitchedOff = &off;
  ui->UpdatePages(PageType::GamePlay);
  // From the start page to page 0: the pages after it go off from the last one down.
  EXPECT_EQ(off, (std::vector<std::string>{"Start"}));
  // All pages are switched on again so that each one the walk turns off leaves an entry; in the
  // call above only Start was on.
  for (auto* p : pageObjects) p->SetActive(true);
  off.clear();
  ui->UpdatePages(PageType::Start);
  EXPECT_EQ(off, (std::vector<std::string>{"GamePlay", "Win", "Lose"}));
  for (auto* p : pageObjects) p->SetActive(true);
  off.clear();
  ui->UpdatePages(PageType::GamePlay);
  EXPECT_EQ(off, (std::vector<std::string>{"Start", "Lose", "Win"}));
  ui->UpdatePages(PageType::Lose);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(ui->pageType, PageType::Lose);
}

TEST_F(PagesFixture, ValueOutsideThePagesIsStoredButShowsNothingNew) {
  frames.Run(1);
  ui->UpdatePages(PageType::Win);
  // An index past the four pages must not hide Win, or the screen would be left with no page. The
  // negative value below tests the other end.
  ui->UpdatePages(static_cast<PageType>(7));
  EXPECT_EQ(static_cast<int>(ui->pageType), 7);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
  ui->UpdatePages(static_cast<PageType>(-1));
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(PagesFixture, MissingPageIsReportedAndKeepsTheCurrentPage) {
  frames.Run(1);
  // Index 3 no longer exists, but the object itself stays active. The manager cannot switch off a
  // page it does not list, so Lose and the old Start object both show afterwards.
  ui->pages.pop_back();  // no Start page any more
  LogCapture log;
  ui->UpdatePages(PageType::Lose);
  // The requested type is stored although no page matches it, and Lose stays on because nothing
  // can take its place.
  ui->UpdatePages(PageType::Start);
  EXPECT_EQ(ui->pageType, PageType::Start);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, true}));  // the stale Start object is not ours
  EXPECT_TRUE(log.Contains("no page 3"));
}

TEST_F(PagesFixture, LevelLabelsFollowTheStoredLevel) {
  frames.Run(1);
  // The store is changed without telling the manager. Getting 12 from AddLevel shows that it
  // counts on from the stored 11 and not from the level 1 it had at start-up.
  SettingsStore::SetInt("Level", 11);
  gm->AddLevel();
  for (Text* t : levelLabels) EXPECT_EQ(t->text, "LEVEL 12");
  EXPECT_EQ(SettingsStore::GetInt("Level", 0), 12);
}

TEST_F(PagesFixture, ScoreChangeShowsMarkerAndUpdatesEveryLabel) {
  frames.Run(1);
  gm->AddScore();
  gm->AddScore();
  EXPECT_TRUE(plusOne->activeSelf());
  for (Text* t : scoreLabels) EXPECT_EQ(t->text, "20");
  // The score may also be set lower, here from 20 to 3, and the labels must follow it down.
  gm->SetScoreAchived(3);
  for (Text* t : scoreLabels) EXPECT_EQ(t->text, "3");
}

// The start press sets the score to 0: the labels follow, but no "+1" shows for a point nobody won.
TEST_F(PagesFixture, TheMarkerShowsOnlyWhenTheScoreRises) {
  frames.Run(1);
  gm->AddScore();
  // Hidden by hand, because the marker left over from AddScore would otherwise look like one shown
  // by StartButton.
  plusOne->SetActive(false);
  gm->StartButton();
  EXPECT_FALSE(plusOne->activeSelf());
  for (Text* t : scoreLabels) EXPECT_EQ(t->text, "0");
  // From 0 to 1 is a rise, so the marker appears for a score that is set directly, not just for
  // AddScore.
  gm->SetScoreAchived(1);
  EXPECT_TRUE(plusOne->activeSelf());
}

TEST_F(PagesFixture, ALevelStartsWithNoPopUpOfTheLastOne) {
  frames.Run(1);
  // With a length of 1 each AddFeedBack call completes a round, so the panel shows at once.
  gm->feedBackLenght = 1;
  const std::vector<std::function<void()>> resets = {[&] { gm->NextLevel(); }, [&] { gm->Restart(); },
                                                     [&] { gm->BackHome(); }};
  for (const auto& reset : resets) {
    gm->AddScore();
    gm->AddFeedBack();
    // Checked before the reset, since a pop-up that never appeared would make the checks after it
    // pass for nothing. Both appear on the start page here, so it is not only the game page that
    // allows them.
    ASSERT_TRUE(plusOne->activeSelf());
    ASSERT_TRUE(feedBackPanel->activeSelf());
    reset();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
    EXPECT_FALSE(plusOne->activeSelf());
    EXPECT_FALSE(feedBackPanel->activeSelf());
  }
}

// The last enemy's point comes in the frame the level is won: its "+1" and a praise word would sit over the
// result page's title.
TEST_F(PagesFixture, NoPopUpShowsOverAResultPage) {
  frames.Run(1);
  gm->feedBackLenght = 1;
  for (PageType result : {PageType::Win, PageType::Lose}) {
    // StartButton sets the score back to 0, which Restart at the end of the round does not. Each
    // round therefore reaches 20: 10 points before the result page and 10 after it.
    gm->StartButton();
    gm->AddScore();
    gm->AddFeedBack();
    ASSERT_TRUE(plusOne->activeSelf());
    ASSERT_TRUE(feedBackPanel->activeSelf());
    // Changing to a result page has to hide pop-ups that are already up; the calls after it check
    // that new ones are held back too.
    ui->UpdatePages(result);
    EXPECT_FALSE(plusOne->activeSelf());
    EXPECT_FALSE(feedBackPanel->activeSelf());
    gm->AddScore();
    gm->AddFeedBack();
    EXPECT_FALSE(plusOne->activeSelf()) << "a point after the end";
    EXPECT_FALSE(feedBackPanel->activeSelf());
    for (Text* t : scoreLabels) EXPECT_EQ(t->text, "20") << "the labels still follow the score";
    gm->Restart();
  }
}

// With a length of 3 the counter goes 1, 2, and the third death shows the panel and puts it back
// to 0. The next panel then takes three more deaths.
TEST_F(PagesFixture, FeedbackPanelEveryNthEnemyDeathAcrossResets) {
  frames.Run(1);
  gm->feedBackLenght = 3;
  gm->AddFeedBack();
  gm->AddFeedBack();
  EXPECT_FALSE(feedBackPanel->activeSelf());
  gm->Restart();  // the cadence carries over a reset
  EXPECT_EQ(gm->feedBackToShow, 2);
  gm->AddFeedBack();
  EXPECT_TRUE(feedBackPanel->activeSelf());
  EXPECT_EQ(gm->feedBackToShow, 0);
  // The manager does not hide the panel between deaths in this test, so it is hidden by hand to
  // make the next showing visible.
  feedBackPanel->SetActive(false);
  gm->AddFeedBack();
  gm->AddFeedBack();
  EXPECT_FALSE(feedBackPanel->activeSelf());
  gm->AddFeedBack();
  EXPECT_TRUE(feedBackPanel->activeSelf());
}

TEST_F(PagesFixture, ResetShowsStartPageWithLevelAfterNextLevel) {
  frames.Run(1);
  ui->UpdatePages(PageType::Win);
  // The level goes from 1 to 2 and the reset brings back the start page with the new number. The
  // two resets that follow must not count the level up again.
  gm->NextLevel();
  EXPECT_EQ(ui->pageType, PageType::Start);
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, true}));
  for (Text* t : levelLabels) EXPECT_EQ(t->text, "LEVEL 2");
  gm->Restart();
  gm->BackHome();
  for (Text* t : levelLabels) EXPECT_EQ(t->text, "LEVEL 2");
}

// --- FeedBack --------------------------------------------------------------------------------------------

struct FeedBackFixture : ::testing::Test {
  Runtime rt;
  GameManager* gm = nullptr;
  FeedBack* fb = nullptr;
  Text* label = nullptr;
  // Each tier's colour uses a different channel, so the label's colour alone tells which tier was
  // chosen.
  const Color32 kSoft{10, 0, 0, 255}, kHard{0, 20, 0, 255}, kAngry{0, 0, 30, 255};

  void SetUp() override {
    SettingsStore::UseMemory();
    gm = &rt.CreateObject("GameManager").AddComponent<GameManager>();
    SceneObject& o = rt.CreateObject("Feedback");
    label = &o.AddComponent<Text>();
    fb = &o.AddComponent<FeedBack>();
    // The component writes to whichever label this refers to. No frame is run in these tests;
    // RandomText is called directly and reads the score from the GameManager.
    fb->feedback_text = Ref<Text>(label);
    fb->softNames = {"nice"};
    fb->hardNames = {"great", "super"};
    fb->agrasiveNames = {"insane", "brutal", "savage"};
    fb->softColors = {kSoft};
    fb->hardColors = {kHard};
    fb->agresiveColors = {kAngry};
  }
  // Puts back a word found in no list and the default colour, so the next draw starts from a label
  // that shows whether either half was changed.
  void Reset() {
    label->text = "untouched";
    label->color = Color{};
  }
};

TEST_F(FeedBackFixture, ScoreTiers) {
  struct Case {
    int score;
    std::vector<std::string> words;  // empty: label untouched
    Color32 color;
  };
  // Scores below 20 are soft, 41 to 79 hard, and above 80 the strongest. The scores from 20 to 40
  // and exactly 80 belong to no tier and leave the label alone, so the rows on both sides of each
  // limit fix which comparisons are strict.
  const std::vector<Case> cases = {
      {0, {"nice"}, kSoft},
      {7, {"nice"}, kSoft},
      {19, {"nice"}, kSoft},
      {20, {}, {}},
      {30, {}, {}},
      {40, {}, {}},
      {41, {"great", "super"}, kHard},
      {55, {"great", "super"}, kHard},
      {79, {"great", "super"}, kHard},
      {80, {}, {}},
      {81, {"insane", "brutal", "savage"}, kAngry},
      {90, {"insane", "brutal", "savage"}, kAngry},
  };
  for (const Case& c : cases) {
    Reset();
    gm->SetScoreAchived(c.score);
    fb->RandomText();
    if (c.words.empty()) {
      EXPECT_EQ(label->text, "untouched") << "score " << c.score;
      EXPECT_EQ(label->color, Color{}) << "score " << c.score;
    } else {
      EXPECT_NE(std::find(c.words.begin(), c.words.end(), label->text), c.words.end()) << "score " << c.score;
      // randomName is the index of the last word drawn, so it must point at the very word shown,
      // not just at one from the right tier.
      EXPECT_EQ(label->text, c.words[fb->randomName()]);
      EXPECT_EQ(label->color, c.color.ToColor()) << "score " << c.score;
    }
  }
}

TEST_F(FeedBackFixture, WordsAndColoursAreDrawnIndependentlyOverTheWholeList) {
  gm->SetScoreAchived(90);
  fb->agresiveColors = {kSoft, kHard, kAngry};
  // The fixed seed makes the draws the same on every run, so the count below cannot fail by chance
  // now and then.
  Random::InitState(42);
  // Three words and three colours make nine pairs. If one index served both lists, only the three
  // pairs with equal numbers would turn up, however many draws were made.
  std::set<std::pair<int, int>> seen;
  for (int i = 0; i < 300; ++i) {
    fb->RandomText();
    seen.insert({fb->randomName(), fb->randomColors()});
  }
  EXPECT_EQ(seen.size(), 9u);  // every word with every colour, so the two draws are not tied
}

TEST_F(FeedBackFixture, EmptyListsLeaveTheirHalfOfTheLabel) {
  // A score of 50 falls in the hard tier, so its two lists are the ones emptied in turn. An empty
  // list skips its own draw, and the other half of the label is still set.
  gm->SetScoreAchived(50);
  fb->hardNames.clear();
  Reset();
  fb->RandomText();
  EXPECT_EQ(label->text, "untouched");
  EXPECT_EQ(label->color, kHard.ToColor());
  fb->hardNames = {"great"};
  fb->hardColors.clear();
  Reset();
  fb->RandomText();
  EXPECT_EQ(label->text, "great");
  EXPECT_EQ(label->color, Color{});
}

// --- CameraPosition --------------------------------------------------------------------------------------

TEST(CameraPositionTest, MovesOntoTheFirstAgentOnceAfterOneSecond) {
  Runtime rt;
  test::FrameDriver frames{rt};
  SceneObject& agent = rt.CreateObject("Agent");
  agent.tag = "Player";
  agent.transform().SetPosition(Vec3(3, 0, 7));
  SceneObject& anchor = rt.CreateObject("CameraAnchor");
  anchor.AddComponent<CameraPosition>();
  frames.Run(1);  // Start
  // Together with the first frame this stays just under the one-second delay, so the anchor has
  // not moved yet. The next 0.2 seconds take it past the delay.
  frames.RunSeconds(0.9);
  EXPECT_EQ(anchor.transform().position(), Vec3(0.0f));
  frames.RunSeconds(0.2);
  EXPECT_EQ(anchor.transform().position(), Vec3(3, 0, 7));
  // The agent moves after the placement; an anchor that followed it or was placed again would end
  // at (-5, 0, 20).
  agent.transform().SetPosition(Vec3(-5, 0, 20));
  frames.RunSeconds(2);
  EXPECT_EQ(anchor.transform().position(), Vec3(3, 0, 7));  // placed once, no following
}

TEST(CameraPositionTest, NoAgentIsReportedAndNothingMoves) {
  Runtime rt;
  test::FrameDriver frames{rt};
  SceneObject& anchor = rt.CreateObject("CameraAnchor");
  anchor.transform().SetPosition(Vec3(1, 2, 3));
  anchor.AddComponent<CameraPosition>();
  // The capture has to be in place before the frames run, because the message comes when the
  // one-second delay ends and the search finds nobody.
  LogCapture log;
  frames.RunSeconds(1.5);
  EXPECT_EQ(anchor.transform().position(), Vec3(1, 2, 3));
  EXPECT_TRUE(log.Contains("no object tagged Player"));
}

}  // namespace

// --- AnimEvents ------------------------------------------------------------------------------------------

namespace {

TEST(AnimEventsTest, ContentSwitchesAndMoveUpCueFromAnimationEvents) {
  SettingsStore::UseMemory();
  Runtime rt;
  test::FrameDriver frames{rt};
  // The Idle state calls ShowContent by name half a second in, on the AnimEvents component beside
  // the Animator. The content list refers to A and B by path before the scene has created them,
  // since both come later in the object list.
  const Json scene = Json::parse(R"({ "scene": "Anim", "objects": [
    { "name": "Panel", "components": [
      { "type": "Animator", "defaultState": "Idle",
        "parameters": [ { "name": "MoveUp", "type": "trigger" } ],
        "states": [ { "name": "Idle", "events": [ { "time": 0.5, "op": "ShowContent" } ] }, { "name": "Up" } ],
        "transitions": [ { "from": "Idle", "to": "Up", "conditions": [ { "parameter": "MoveUp", "mode": "if" } ] } ] },
      { "type": "AnimEvents", "_content": [ "/A", "/B" ] } ] },
    { "name": "A", "active": false }, { "name": "B", "active": false } ] })");
  LoadResult r = SceneLoader::LoadSceneJson(scene, "inline", ".");
  ASSERT_TRUE(r.ok) << r.Message();
  // Both objects are inactive at this point and are still found by their paths.
  SceneObject& a = *rt.Find("/A");
  SceneObject& b = *rt.Find("/B");
  auto* events = rt.Find("/Panel")->GetComponent<AnimEvents>();
  auto* anim = rt.Find("/Panel")->GetComponent<Animator>();
  // 0.3 seconds is before the event at 0.5; the next 0.3 seconds bring the state to 0.6 and past
  // it.
  frames.RunSeconds(0.3);
  EXPECT_FALSE(a.activeSelf() || b.activeSelf());
  frames.RunSeconds(0.3);  // the state's event calls ShowContent
  EXPECT_TRUE(a.activeSelf() && b.activeSelf());
  events->TurnOffContent();
  EXPECT_FALSE(a.activeSelf() || b.activeSelf());
  events->MoveUp();
  // MoveUp only sets the trigger. The change from Idle to Up happens when the Animator next
  // updates, so frames have to run before the state is read.
  frames.Run(2);
  EXPECT_EQ(anim->currentState(), "Up");
}

TEST(AnimEventsTest, MoveUpWithoutAnAnimatorIsReported) {
  Runtime rt;
  // The object has no Animator beside the component, so there is no trigger to set. The call must
  // log this and return, and it does so at once, without a frame.
  auto& events = rt.CreateObject("Panel").AddComponent<AnimEvents>();
  LogCapture log;
  events.MoveUp();
  EXPECT_TRUE(log.Contains("MoveUp needs an Animator"));
}

}  // namespace
