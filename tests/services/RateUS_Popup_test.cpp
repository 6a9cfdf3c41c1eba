/*
 * Checks the rating prompt: how many occasions pass before it shows, what its two buttons do, and
 * which store address it opens. CheckRateUS() stands for one occasion and returns true when the
 * window opens. Its count lives in the prompt, while the rating is stored in the device's
 * preferences under "isRated" and stops later showings. The fixture builds a new prompt for each
 * test, and the helper ShowingsOf() runs many occasions in a row.
 */
#include "services/RateUS_Popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/PopupContent.h"
#include "platform/engine/ui/Button.h"
#include "profile/StoredKeys.h"
#include "support/TestDevice.h"

namespace pinehunt {
namespace {

using testing::TestDevice;

// Written without a trailing slash, since the expected addresses add "/store" directly after it.
constexpr const char* kHost = "https://store.pinehunt.example";

class RatingPrompt : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = &BuildRatingPrompt(t_.world(), kHost);
        prompt_ = root_->GetComponent<RateUS_Popup>();
    }
    GameObject& window() { return *prompt_->popUp; }
    // The name must be one that Find() can reach from the window, because the result is used at
    // once.
    Button& button(const char* name) {
        return *window().transform().Find(name)->gameObject().GetComponent<Button>();
    }
    // The occasions (1-based) among the first `count` on which the prompt showed.
    std::vector<int> ShowingsOf(int count) {
        std::vector<int> shown;
        // Numbers count from this call, not from the start of the test. Each showing is dismissed
        // with the no button, so the next one has to open the window again.
        for (int i = 1; i <= count; ++i) {
            if (prompt_->CheckRateUS()) {
                shown.push_back(i);
                EXPECT_TRUE(window().activeSelf());
                prompt_->btnNoClick();
            }
        }
        return shown;
    }

    TestDevice t_;
    GameObject* root_ = nullptr;
    RateUS_Popup* prompt_ = nullptr;
};

TEST_F(RatingPrompt, StartsHiddenWithThreeSkippedOccasions) {
    ASSERT_NE(prompt_, nullptr);
    EXPECT_EQ(RateUS_Popup::instance(), prompt_);
    EXPECT_EQ(prompt_->displayPopupAfter, 3);
    EXPECT_FALSE(window().activeSelf());
    EXPECT_TRUE(root_->keptAcrossLoads());
}

// Three occasions are skipped and the fourth shows. The count is back at 0 at the end because the
// 12th occasion was itself a showing.
TEST_F(RatingPrompt, ShowsOnEveryFourthOccasion) {
    EXPECT_EQ(ShowingsOf(12), (std::vector<int>{4, 8, 12}));
    EXPECT_EQ(prompt_->rateUScount, 0);
}

// The window is opened on the 8th occasion and rated there. Without the stored rating, the 40
// occasions that follow would bring ten more showings.
TEST_F(RatingPrompt, NeverAfterRating) {
    EXPECT_EQ(ShowingsOf(4), (std::vector<int>{4}));
    prompt_->CheckRateUS();
    prompt_->CheckRateUS();
    prompt_->CheckRateUS();
    ASSERT_TRUE(prompt_->CheckRateUS());
    ASSERT_TRUE(button(PopupContent::kRateButton).Click());
    EXPECT_FALSE(window().activeSelf());
    EXPECT_TRUE(RateUS_Popup::isRated());
    EXPECT_EQ(t_->prefs().GetInt("isRated"), 1);
    EXPECT_TRUE(ShowingsOf(40).empty());

    // The menu opens the window on its own after rating: its rate button still works.
    window().SetActive(true);
    ASSERT_TRUE(button(PopupContent::kRateButton).Click());
    EXPECT_FALSE(window().activeSelf());
    EXPECT_EQ(t_->application().openedUrls.size(), 2u) << "each press opens the store page";
    EXPECT_FALSE(prompt_->CheckRateUS()) << "still rated";
}

TEST_F(RatingPrompt, RatingOpensTheStorePageOfThisApplication) {
    // Set after the prompt was built, so the address has to use the identifier as it is at the
    // click.
    t_->application().identifier = "com.pinehunt.game";
    prompt_->btnRateClick();
    ASSERT_EQ(t_->application().openedUrls.size(), 1u);
    EXPECT_EQ(t_->application().openedUrls[0],
              "https://store.pinehunt.example/store/apps/details?id=com.pinehunt.game");
}

// A raw & would end the id value and start another parameter. The space becomes %20, & becomes %26
// and = becomes %3D, while letters and dots stay as they are.
TEST_F(RatingPrompt, TheIdentifierIsEncodedAsAQueryValue) {
    t_->application().identifier = "com.pine hunt&x=1";
    EXPECT_EQ(prompt_->StorePageUrl(),
              "https://store.pinehunt.example/store/apps/details?id=com.pine%20hunt%26x%3D1");
}

// Saying no closes the window without storing a rating or opening a page, and the next showing is
// again four occasions away.
TEST_F(RatingPrompt, DismissingKeepsCounting) {
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(prompt_->CheckRateUS());
    ASSERT_TRUE(prompt_->CheckRateUS());
    ASSERT_TRUE(button(PopupContent::kNoButton).Click());
    EXPECT_FALSE(window().activeSelf());
    EXPECT_FALSE(RateUS_Popup::isRated());
    EXPECT_TRUE(t_->application().openedUrls.empty());
    EXPECT_EQ(ShowingsOf(4), (std::vector<int>{4})) << "the 8th occasion overall";
}

// A rating stored here would silence the prompt for good although the player never reached a store
// page, so the click only logs an error.
TEST_F(RatingPrompt, WithoutAStoreHostNothingOpensAndTheRatingIsNotTaken) {
    prompt_->storeHost.clear();
    prompt_->btnRateClick();
    EXPECT_TRUE(t_->application().openedUrls.empty());
    EXPECT_FALSE(RateUS_Popup::isRated());
    EXPECT_TRUE(t_->log().Contains("no store host", LogLevel::Error));
}

// Any value but 1 counts as not rated: with 2 stored, the prompt still comes on the fourth
// occasion.
TEST_F(RatingPrompt, RatedReadsOnlyFromOne) {
    t_->prefs().SetInt("isRated", 2);
    EXPECT_FALSE(RateUS_Popup::isRated());
    EXPECT_EQ(ShowingsOf(4), (std::vector<int>{4}));
    EXPECT_EQ(ProfileKeys::IsRated.name, "isRated") << "the profile schema names the same key";
}

// The frame lets the second prompt go before the count is taken. The scene load then shows that
// the first is still the instance and is kept across loads.
TEST_F(RatingPrompt, ASecondPromptRemovesItselfAndTheFirstStays) {
    BuildRatingPrompt(t_.world(), kHost);
    t_.Frame();
    EXPECT_EQ(RateUS_Popup::instance(), prompt_);
    EXPECT_EQ(t_.world().FindObjectsOfType<RateUS_Popup>(true).size(), 1u);

    t_->scenes().Register("Menu", 1, [](World& w) { w.Create("menu object"); });
    t_->scenes().LoadScene("Menu");
    t_.Frame();
    EXPECT_EQ(RateUS_Popup::instance(), prompt_);
}

}  // namespace
}  // namespace pinehunt
