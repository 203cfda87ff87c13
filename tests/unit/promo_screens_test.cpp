// The promotion screens: items and cards, the banner layout, game-card lists, paging and dots, the
// tabbed window, the start-up game list, canvas orientation and the house-ad banner.
#include <gtest/gtest.h>

#include "foundation/time/time_manager.h"
#include "platform/canvas/canvas.h"
#include "platform/core/screen.h"
#include "platform/device/device.h"
#include "platform/storage/prefs.h"
#include "promo_fixture.h"
#include "promotion/house/house_ad.h"
#include "promotion/items/vendar_item.h"
#include "promotion/lists/vendar_scroll_list.h"
#include "promotion/lists/vendar_scroll_page.h"
#include "promotion/manager/vendar_system_managers.h"
#include "promotion/screens/vendar_canvas_orientation.h"
#include "promotion/screens/vendar_more_games_list.h"
#include "promotion/screens/vendar_moregames.h"
#include "test_app.h"

namespace ct {
namespace {

/// A game on the virtual clock whose caches go to a folder of its own.
struct ScreensApp {
    // Declared before the app because members are built in declaration order and the app's options
    // read cache.path; on destruction the app goes first, while its folder still exists.
    TempFolder cache;
    TestApp t{AppOptions{.cacheDir = cache.path}};
    void Frame() { t.Frame(); }
    void Run(double s) { t.Run(s); }
    int LogCount(std::string_view text) const { return t.LogCount(text); }
};

// The RectTransform is added here, so the tests may static_cast the transform of an object made
// this way to RectTransform.
GameObject& UiObject(const std::string& name, Transform* parent = nullptr, vec2 size = {100, 100}) {
    GameObject& go = GameObject::Create(name, parent);
    go.AddComponent<RectTransform>().SetSizeDelta(size);
    return go;
}

// Id and name are both filled, since a card refuses a record that has neither. An empty price
// makes the game a free one.
GamePtr Game(const std::string& id, const std::string& price = "") {
    auto g = std::make_shared<VendarResponseBodyGameInfoAndResource>();
    g->game_id = id;
    g->name = "Game " + id;
    g->price = price;
    return g;
}

// Ids run on from `from`, so two lists can be joined without duplicates: Games(8) gives "0" to "7"
// and Games(5, 8) gives "8" to "12".
GameList Games(int n, int from = 0) {
    GameList out;
    for (int i = 0; i < n; ++i) out.push_back(Game(std::to_string(from + i)));
    return out;
}

// Banner layout ----------------------------------------------------------------------------------

TEST(PromoBanner, LayoutTakesThePresetOfTheOrientationAndSticksToItsEdge) {
    ScreensApp t;
    Screen::SetSize(720, 1280);
    GameObject& canvas = UiObject("Canvas");
    canvas.AddComponent<Canvas>();
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    // The odd width tells truncation from rounding noise: 0.6 × 720.9 is 432.54, well outside the
    // 0.01 tolerance around 432.
    scaler.referenceResolution = {720.9f, 1280};
    GameObject& item = UiObject("Banner", &canvas.transform());
    auto& banner = item.AddComponent<VendarBanner>();
    GameObject& card = UiObject("Card", &item.transform());
    banner.detailItem = &card.AddComponent<VendarDetailFillItem>();
    // One preset per orientation: type, fraction of the canvas width, height in units. SmartBanner
    // is left out of both on purpose for the step that finds no preset.
    banner.bannerSizePortraitPreset = {{VendarBannerType::Banner, 0.6f, 100}};
    banner.bannerSizeLandscapePreset = {{VendarBannerType::Banner, 0.5f, 80}};
    auto& rt = static_cast<RectTransform&>(card.transform());

    banner.SetToTargetLayout(VendarBannerType::Banner, VendarBannerPosition::Top);
    EXPECT_NEAR(rt.rect().width, 432, 0.01);  // 0.6 of 720, the fraction of 720.9 dropped
    EXPECT_FLOAT_EQ(rt.rect().height, 100);
    EXPECT_EQ(rt.anchorMin(), vec2(0.5f, 1));
    // The anchor lies on the top edge and the card's centre half its height below it, 100 / 2 =
    // 50, so the card touches the edge from inside.
    EXPECT_EQ(rt.anchoredPosition(), vec2(0, -50));

    banner.SetToTargetLayout(VendarBannerType::Banner, VendarBannerPosition::Botton);
    EXPECT_EQ(rt.anchorMax(), vec2(0.5f, 0));
    EXPECT_EQ(rt.anchoredPosition(), vec2(0, 50));

    // No preset of that type: the layout stays.
    banner.SetToTargetLayout(VendarBannerType::SmartBanner, VendarBannerPosition::Top);
    // Still the bottom position: the requested Top is ignored as a whole, not applied with the old
    // size.
    EXPECT_EQ(rt.anchoredPosition(), vec2(0, 50));

    Screen::SetSize(1280, 720);
    banner.SetToTargetLayout(VendarBannerType::Banner, VendarBannerPosition::Top);
    // 0.5 × 720: the screen picks the landscape preset, but the width still comes from the
    // scaler's reference resolution, which nothing in this scene swaps. The 1280 of the screen
    // plays no part.
    EXPECT_NEAR(rt.rect().width, 360, 0.01);
    EXPECT_FLOAT_EQ(rt.rect().height, 80);
}

// Cards ------------------------------------------------------------------------------------------

TEST(PromoCard, FreeAndPaidGamesShowTheirOwnDownloadButtonAndTexts) {
    ScreensApp t;
    GameObject& cardObject = UiObject("Card");
    auto& card = cardObject.AddComponent<VendarDetailFillItem>();
    GameObject& free = UiObject("Free", &cardObject.transform());
    GameObject& paid = UiObject("Paid", &cardObject.transform());
    auto& name = UiObject("Name", &cardObject.transform()).AddComponent<Text>();
    auto& installs = UiObject("Installs", &cardObject.transform()).AddComponent<Text>();
    auto& stars = UiObject("Stars", &cardObject.transform()).AddComponent<Image>();
    card.freeDownLoadButtons = {&free};
    card.payforDownLoadButtons = {&paid};
    card.gameName = &name;
    card.install = &installs;
    card.rating_value = &stars;

    GamePtr game = Game("7");
    game->name = "Harbour Rush";
    // The card shows just the lower end of the range, in brackets.
    game->install = "1,000 - 5,000";
    // The fill is the rating over five stars: 4 / 5 = 0.8.
    game->rating_value = 4;
    card.FillInfo(game);
    EXPECT_TRUE(free.activeSelf());
    EXPECT_FALSE(paid.activeSelf());
    EXPECT_EQ(name.text, "Harbour Rush");
    EXPECT_EQ(installs.text, "(1,000)");
    EXPECT_FLOAT_EQ(stars.fillAmount, 0.8f);

    // A non-empty price is enough to swap the buttons. The same card is filled again, so the free
    // button must be switched off as well as the paid one on.
    card.FillInfo(Game("8", "$1.99"));
    EXPECT_FALSE(free.activeSelf());
    EXPECT_TRUE(paid.activeSelf());

    // A record without id and name keeps what the card shows.
    card.FillInfo(std::make_shared<VendarResponseBodyGameInfoAndResource>());
    EXPECT_EQ(name.text, "Game 8");
    EXPECT_EQ(t.LogCount("Null Game Info"), 1);
}

// Game-card lists --------------------------------------------------------------------------------

struct ListFixture {
    // The unnamed app parameter is there so that a fixture cannot be built before an app is
    // running to hold its objects.
    explicit ListFixture(ScreensApp&, bool vertical = true, bool otherGames = false) {
        GameObject& view = UiObject("View", nullptr, {600, 1000});
        scroll = &view.AddComponent<ScrollRect>();
        scroll->horizontal = !vertical;
        scroll->vertical = vertical;
        GameObject& content = UiObject("Content", &view.transform(), {600, 1000});
        scroll->content = static_cast<RectTransform*>(&content.transform());
        if (otherGames)
            list = &view.AddComponent<VendarScrollList_UnVendarGames>();
        else
            list = &view.AddComponent<VendarScrollList>();
        list->scrollRect = scroll;
        list->itemParent = static_cast<RectTransform*>(&content.transform());
        if (vertical) {
            auto& group = content.AddComponent<VerticalLayoutGroup>();
            group.spacing = 10;
            // Top and bottom padding are 20 each, so they add 40 to the expected content height.
            group.padding.top = group.padding.bottom = 20;
            list->layoutGroup = &group;
        }
        // The card template sits inside the content it fills, yet the expected heights count only
        // the cards made from it, so the list must keep it out of the layout.
        GameObject& prefab = UiObject("Card", &content.transform(), {200, 200});
        auto& element = prefab.AddComponent<LayoutElement>();
        // The rect and the minimum size are both 200, so the expected sizes hold whichever of the
        // two the list measures.
        element.minWidthValue = element.minHeightValue = 200;
        list->itemPrefab = &prefab.AddComponent<VendarDetailFillItem>();
        GameObject& all = UiObject("AllLoaded", &view.transform());
        // Starts hidden, while the "More" object below starts shown. Finding the two reversed
        // later means the list itself switched them.
        all.SetActive(false);
        list->hasLoadAllContentFlags = {&all};
        GameObject& more = UiObject("More", &view.transform());
        list->dragToLoadMoreContentFlags = {&more};
        allLoaded = &all;
        dragMore = &more;
    }
    float ContentHeight() const { return scroll->content->rect().height; }
    ScrollRect* scroll;
    // Held by its base type, because the constructor may have added the
    // VendarScrollList_UnVendarGames variant. These pointers do not own the components.
    VendarScrollList* list;
    GameObject* allLoaded;
    GameObject* dragMore;
};

TEST(PromoScrollList, TheContentFitsTheCardsAndNeverShrinksBelowTheView) {
    ScreensApp t;
    ListFixture f(t);
    GameList four = Games(4);
    f.list->SetInfos(&four);
    EXPECT_EQ(f.list->items.size(), 4u);
    EXPECT_FLOAT_EQ(f.ContentHeight(), 870);  // 4 × 200 + 3 × 10 + 20 + 20
    f.list->limitMinShowAreaSize = true;
    // The size is worked out again after the flag is set: the cards need 870, the view is 1000
    // high, and the larger one wins.
    f.list->CaculateScrollContentSize();
    EXPECT_FLOAT_EQ(f.ContentHeight(), 1000);
}

TEST(PromoScrollList, ALimitOrAnEmptyAnswerMarksTheListAllLoaded) {
    ScreensApp t;
    ListFixture f(t);
    f.list->maxCountLimit = 10;
    GameList eight = Games(8), five = Games(5, 8), none;
    f.list->AddInfos(&eight);
    // Eight cards are below the limit of ten, so the list still invites the player to drag for
    // more.
    EXPECT_FALSE(f.list->hasLoadAllContent);
    EXPECT_TRUE(f.dragMore->activeSelf());
    f.list->AddInfos(&five);
    // 8 + 5 would be 13; the last three are dropped to stay at the limit, and reaching it ends the
    // loading.
    EXPECT_EQ(f.list->infos.size(), 10u);
    EXPECT_TRUE(f.list->hasLoadAllContent);
    EXPECT_TRUE(f.allLoaded->activeSelf());
    EXPECT_FALSE(f.dragMore->activeSelf());

    // A second list with its limit left as it was made, so the empty answer alone is what marks it
    // complete.
    ListFixture g(t);
    g.list->AddInfos(&none);
    EXPECT_TRUE(g.list->hasLoadAllContent);
}

TEST(PromoScrollList, AVerticalGridCountsCardsPerRow) {
    ScreensApp t;
    ListFixture f(t);
    GameObject& grid = UiObject("Grid", &f.scroll->content.get()->transform(), {700, 100});
    auto& group = grid.AddComponent<GridLayoutGroup>();
    group.spacing = {10, 10};
    // Replaces the vertical group of the fixture, so its spacing and its padding of 40 no longer
    // count towards the height.
    f.list->layoutGroup = &group;
    f.list->itemParent = static_cast<RectTransform*>(&grid.transform());
    f.scroll->content->SetSizeDelta({700, 100});
    // Three cards need 3 × 200 + 2 × 10 = 620 of the 700; a fourth would need 830.
    EXPECT_EQ(VendarScrollList::GetMaxElementCount(700, 200, 10, 0), 3);
    GameList seven = Games(7);
    f.list->SetInfos(&seven);  // three rows: 3 × 200 + 2 × 10
    EXPECT_FLOAT_EQ(f.ContentHeight(), 620);
}

TEST(PromoScrollList, AFailedPageLeavesTheListFreeToAskAgain) {
    ScreensApp t;
    VendarSystemManagers* m = VendarSystemManagers::Instance();
    t.Run(0.2);  // started over, and with no server given up on the flag
    m->vendarFlag.enable_promote_other = true;
    m->unVendarGames = Games(4);
    // The manager holds exactly one full page of four games, so the second page cannot be served
    // from memory and has to be requested.
    m->unVendarGamesPageElementCount = 4;
    m->unVendarGamesCurrentPage = 2;
    ListFixture f(t, true, true);
    t.Frame();
    EXPECT_EQ(f.list->infos.size(), 4u);  // the first page, at once
    f.list->LoadNextPage();               // the next page is asked of the server, which fails
    t.Frame();
    // Kept so that the later comparison can tell a new request object from the failed one.
    GameInfoRequestPtr failed = f.list->request;
    EXPECT_EQ(failed->state, VendarResourceInfoLoaderState::Failed);
    f.list->LoadNextPage();
    EXPECT_NE(f.list->request, failed);  // asked again, not held as still in request
}

// Paging -----------------------------------------------------------------------------------------

struct PagerFixture {
    // The content is 500 wide in a view of 100, which gives five pages of 100 units each.
    explicit PagerFixture(ScreensApp&) {
        GameObject& view = UiObject("Pager", nullptr, {100, 100});
        auto& scroll = view.AddComponent<ScrollRect>();
        scroll.vertical = false;
        // With inertia off and movement unrestricted the ScrollRect neither glides on nor springs
        // back, so any movement after a drag is the pager's own.
        scroll.inertia = false;
        scroll.movementType = ScrollRect::MovementType::Unrestricted;
        GameObject& c = UiObject("Content", &view.transform(), {500, 100});
        scroll.content = content = static_cast<RectTransform*>(&c.transform());
        pager = &view.AddComponent<VendarScrollListPageSelect>();
        pager->_scrollRect = &scroll;
        // The listener captures this, so the fixture must stay where it was built and must not be
        // copied or moved.
        pager->pageChangeEvent.AddListener([this] { ++changes; });
    }
    /// A drag that moves the content by `offset` and lasts `seconds`.
    void Drag(ScreensApp& t, float offset, double seconds) {
        PointerEventData d;
        d.dragging = true;
        pager->OnDrag(d);
        // The test moves the content itself in place of the ScrollRect. The time runs before
        // OnEndDrag, so the pager sees both the distance and the duration when the drag ends.
        content->SetAnchoredPosition(content->anchoredPosition() + vec2(offset, 0));
        t.Run(seconds);
        pager->OnEndDrag(d);
    }
    RectTransform* content;
    VendarScrollListPageSelect* pager;
    int changes = 0;
};

TEST(PromoPaging, PagesAreClampedAndEverySetRaisesTheEvent) {
    ScreensApp t;
    PagerFixture f(t);
    f.pager->SetMaxPage(3);
    // Indices start at 0, so with three pages the last valid one is 2.
    f.pager->SetAndClampNowPageIndex(7);
    EXPECT_EQ(f.pager->nowPage(), 2);
    int before = f.changes;
    // The page is already 2; setting it again still raises the event, which listeners that only
    // redraw can rely on.
    f.pager->SetAndClampNowPageIndex(2);
    EXPECT_EQ(f.changes, before + 1);

    struct Case {
        int records, perPage, pages;
    };
    // Pages are the records divided by the page size, rounded up, and at least one: 6 records at 5
    // a page need 2 pages, and an empty list still has 1.
    for (Case c : {Case{0, 1, 1}, Case{1, 1, 1}, Case{5, 1, 5}, Case{6, 1, 6}, Case{6, 5, 2}}) {
        f.pager->SetMaxPageByCount(c.records, c.perPage);
        EXPECT_EQ(f.pager->maxPage(), c.pages) << c.records << " records at " << c.perPage;
    }
}

TEST(PromoPaging, FlicksTurnOnePageAndLongDragsSnapToTheNearest) {
    struct Case {
        int startPage;
        float offset;
        double seconds;
        int page;
    };
    // The same 40 units turn a page in 0.2 s but fall back in 0.3 s, because a slow drag goes to
    // the nearest page and 40 is less than half of 100. At 60 the slow drag passes the half and
    // turns. The last case is a flick in the other direction, from page 2 to page 1.
    for (Case c : {Case{0, 40, 0.2, 1}, Case{0, 40, 0.3, 0}, Case{0, 60, 0.3, 1}, Case{2, -40, 0.2, 1}}) {
        ScreensApp t;
        PagerFixture f(t);
        t.Frame();
        f.pager->SetAndClampNowPageIndex(c.startPage, true);
        f.Drag(t, c.offset, c.seconds);
        EXPECT_EQ(f.pager->nowPage(), c.page) << c.offset << " in " << c.seconds << " s from " << c.startPage;
        t.Run(2);
        // The slide has ended by now. In this pager page n lies at +100 × n, so a positive offset
        // leads to a higher page.
        EXPECT_NEAR(f.content->anchoredPosition().x, 100.f * c.page, 0.001f);
    }
}

TEST(PromoPaging, AContentStartingAwayFromZeroPagesFromThere) {
    ScreensApp t;
    PagerFixture f(t);
    // Must happen before the first frame: the pager takes the position it starts from as that of
    // page 0.
    f.content->SetAnchoredPosition({30, 0});
    f.pager->forceLinerMoveTime = 0.5f;
    t.Frame();
    f.pager->SetAndClampNowPageIndex(2);
    t.Run(0.5);  // 200 units a second
    // Half a second covers one page of 100 units, 30 + 100 = 130. The tolerance of 5 allows for
    // 0.025 s of travel, as the clock moves in frames.
    EXPECT_NEAR(f.content->anchoredPosition().x, 130, 5);
    t.Run(1);
    // Page 2 lies at the start plus two pages, 30 + 200, and the remaining half second of travel
    // has passed.
    EXPECT_FLOAT_EQ(f.content->anchoredPosition().x, 230);
}

TEST(PromoPaging, DotsAreCentredOnTheirRow) {
    ScreensApp t;
    PagerFixture f(t);
    f.pager->SetMaxPage(5);
    GameObject& row = UiObject("Dots");
    GameObject& dot = UiObject("Dot", &row.transform(), {10, 10});
    // The row is off while its component is set up, so it goes live with the pager and the dot
    // template already assigned.
    row.SetActive(false);
    auto& dots = row.AddComponent<VendarScrollListPagePoint>();
    dots.scrollPageSelect = f.pager;
    dots.pointPrefab = &dot.AddComponent<Image>();
    dots.spriteChangeState = false;
    row.SetActive(true);
    t.Frame();
    ASSERT_EQ(dots.pointList.size(), 5u);
    // Five dots 50 apart reach from -100 to 100, which puts the middle one at 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(static_cast<RectTransform&>(dots.pointList[i]->transform()).anchoredPosition().x,
                        -100.f + 50.f * i);

    // A row made while the pager still had five pages, then cut to one, shows a second dot again
    // when the list grows to two pages.
    PagerFixture g(t);
    GameObject& row2 = UiObject("Dots2");
    GameObject& dot2 = UiObject("Dot", &row2.transform(), {10, 10});
    // This template is itself inactive, so a dot that shows must have been switched on by the row.
    dot2.SetActive(false);
    auto& grow = row2.AddComponent<VendarScrollListPagePoint>();
    grow.scrollPageSelect = g.pager;
    grow.pointPrefab = &dot2.AddComponent<Image>();
    grow.spriteChangeState = false;
    g.pager->pageChangeEvent.AddListener([&grow] { grow.FreshPointIndex(); });
    // This frame makes the dots for all five pages. They remain in pointList when pages go away,
    // hidden, which is why entries 1 and 2 can be read below while fewer pages exist.
    t.Frame();
    g.pager->SetMaxPage(1);
    grow.FreshPointIndex(true);
    ASSERT_TRUE(grow.pointList[0]->gameObject().activeSelf());
    ASSERT_FALSE(grow.pointList[1]->gameObject().activeSelf());
    g.pager->SetMaxPage(2);
    // Setting the page raises the change event, and the listener above refreshes the dots from
    // there.
    g.pager->SetAndClampNowPageIndex(1);
    t.Frame();
    EXPECT_TRUE(grow.pointList[1]->gameObject().activeSelf());
    EXPECT_FALSE(grow.pointList[2]->gameObject().activeSelf());
    // Only the two shown dots count for centring: 50 apart, they stand at -25 and 25.
    EXPECT_FLOAT_EQ(static_cast<RectTransform&>(grow.pointList[1]->transform()).anchoredPosition().x, 25.f);
}

// Tabs -------------------------------------------------------------------------------------------

TEST(PromoMoreGames, TabsSlideInTheDirectionOfTheirOrder) {
    ScreensApp t;
    GameObject& root = UiObject("Window");
    root.SetActive(false);
    auto& window = root.AddComponent<VendarMoregames>();
    // One second, so that the checks after 0.3 s catch the windows in the middle of a slide.
    window.tweenDuration = 1;
    // The sign of x picks the field that gets the mark: negative is the left hiding place,
    // positive the right one, and zero the place of the open window.
    for (auto [name, x] : {std::pair{"Left", -1000.f}, {"Center", 0.f}, {"Right", 1000.f}}) {
        GameObject& mark = UiObject(name, &root.transform());
        static_cast<RectTransform&>(mark.transform()).SetAnchoredPosition({x, 0});
        (x < 0   ? window.leftSideHideTransform
         : x > 0 ? window.rightSideHideTransform
                 : window.centerShowTransform) = static_cast<RectTransform*>(&mark.transform());
    }
    std::vector<RectTransform*> windows;
    for (int i = 0; i < 3; ++i) {
        GameObject& button = UiObject("Tab" + std::to_string(i), &root.transform());
        GameObject& w = UiObject("Window" + std::to_string(i), &root.transform());
        VendarMoregamesTap tap;
        // This number sets the order of the tabs, and with it the side from which a window enters.
        tap.tapIndex = i;
        tap.tapButton = &button.AddComponent<VendarMoregameTapButton>();
        tap.tapWindow = static_cast<RectTransform*>(&w.transform());
        windows.push_back(tap.tapWindow.get());
        window.taps.push_back(tap);
    }
    root.SetActive(true);
    t.Frame();
    EXPECT_TRUE(windows[0]->gameObject().activeSelf());
    EXPECT_FALSE(windows[2]->gameObject().activeSelf());

    // From tab 0 to tab 2, a higher index: the new window enters from the right and the old one
    // leaves to the left.
    window.OnTapClick(window.taps[2].tapButton.get());
    t.Run(0.3);
    EXPECT_GT(windows[2]->anchoredPosition().x, 0);     // comes in from the right
    EXPECT_LT(windows[0]->anchoredPosition().x, 0);     // leaves to the left
    window.OnTapClick(window.taps[1].tapButton.get());  // ends the running slides first
    // Checked without a frame in between: the second click itself finishes the first slide, so
    // window 0 is already hidden.
    EXPECT_FALSE(windows[0]->gameObject().activeSelf());
    t.Run(0.3);
    EXPECT_LT(windows[1]->anchoredPosition().x, 0);  // back: in from the left
    EXPECT_GT(windows[2]->anchoredPosition().x, 0);  // out to the right
    t.Run(1);
    EXPECT_EQ(windows[1]->anchoredPosition(), vec2(0));
    EXPECT_FALSE(windows[2]->gameObject().activeSelf());
    // Tab 1 is already open, so this click must not start a slide.
    window.OnTapClick(window.taps[1].tapButton.get());
    EXPECT_EQ(window.inTweeningTweens.size(), 0u);
}

// Orientation ------------------------------------------------------------------------------------

TEST(PromoOrientation, TheCanvasFollowsTheScreenAndShowsItsObjectSet) {
    ScreensApp t;
    Screen::SetSize(1280, 720);
    GameObject& canvas = UiObject("Canvas");
    canvas.SetActive(false);
    auto& scaler = canvas.AddComponent<CanvasScaler>();
    // A portrait canvas on a landscape screen, so the component has to swap width and height as it
    // starts.
    scaler.referenceResolution = {720, 1280};
    auto& o = canvas.AddComponent<VendarCanvasOrientation>();
    GameObject& portrait = UiObject("Portrait", &canvas.transform());
    GameObject& landscape = UiObject("Landscape", &canvas.transform());
    o.portraitStateItems = {&portrait};
    o.landscapeStateItems = {&landscape};
    int changes = 0;
    // Attached before the canvas is switched on, so that the change at start-up is counted too.
    o._canvasOrientationChangeEvent.AddListener([&] { ++changes; });
    canvas.SetActive(true);
    t.Run(0.1);
    EXPECT_EQ(scaler.referenceResolution, vec2(1280, 720));
    EXPECT_TRUE(landscape.activeSelf());
    EXPECT_FALSE(portrait.activeSelf());
    EXPECT_EQ(changes, 1);

    Screen::SetSize(720, 1280);
    t.Run(1.5);  // after the detection delay
    EXPECT_EQ(scaler.referenceResolution, vec2(720, 1280));
    EXPECT_TRUE(portrait.activeSelf());

    scaler.referenceResolution = {900, 900};
    // Read with no frame after the write, so the component has no turn to replace the value. The
    // screen is portrait here, which shows that the answer comes from the scaler's resolution.
    EXPECT_EQ(o.canvasOrientation(), ScreenOrientation::LandscapeLeft);  // square counts as landscape
}

TEST(PromoOrientation, AnAutoRotationThatAllowsOnlyLandscapeTurnsAPortraitScreen) {
    ScreensApp t;
    Screen::SetSize(720, 1280);
    std::vector<ScreenOrientation> set;
    GameObject& canvas = UiObject("Canvas");
    canvas.SetActive(false);
    canvas.AddComponent<CanvasScaler>();
    auto& o = canvas.AddComponent<VendarCanvasOrientation>();
    o.setDeviceOrientation = true;
    o.targetScreenOrientation.autorotateToLandscapeLeft = true;
    o.targetScreenOrientation.autorotateToLandscapeRight = true;
    // The device settings are applied within this call; the checks below run without a frame.
    canvas.SetActive(true);
    // Forced to a landscape first, then handed back to rotation within the allowed ones.
    EXPECT_EQ(Device::GetScreenOrientation(), ScreenOrientation::AutoRotation);
    EXPECT_FALSE(Device::State().autorotateToPortrait);
    EXPECT_TRUE(Device::State().autorotateToLandscapeLeft);
    EXPECT_FALSE(o.targetScreenOrientation.IsAvailableOrientation(ScreenOrientation::PortraitUpsideDown));
    EXPECT_TRUE(o.targetScreenOrientation.IsAvailableOrientation(ScreenOrientation::LandscapeRight));

    // Without a scaler nothing is applied.
    Device::State().autorotateToPortrait = true;
    GameObject& bare = UiObject("Bare");
    bare.SetActive(false);
    auto& b = bare.AddComponent<VendarCanvasOrientation>();
    b.setDeviceOrientation = true;
    b.targetScreenOrientation = o.targetScreenOrientation;
    bare.SetActive(true);
    // The flag was set to true beforehand, and applying these same targets would clear it as it
    // did above, so true means the component left the device alone.
    EXPECT_TRUE(Device::State().autorotateToPortrait);
}

// Start-up game list -----------------------------------------------------------------------------

struct ListGame {
    explicit ListGame(ScreensApp& t) {
        manager = VendarSystemManagers::Instance();
        t.Run(0.2);  // the manager has started over (and, with no server, given up)
    }
    // Call it after construction, when the manager's start-up is over. A test that never calls it
    // has a list without games.
    void Promote(int n) {
        manager->vendarFlag.enable_promote_other = true;
        manager->vendarGames = Games(n);
    }
    VendarSystemManagers* manager;
};

TEST(PromoStartUpList, AShownListRunsItsSuccessOnceAndIsGoneAfterItsHide) {
    ScreensApp t;
    ListGame g(t);
    g.Promote(3);
    VendarMoreGamesList* list = VendarMoreGamesList::Instance();
    ASSERT_TRUE(list);
    list->InitWithCheckTimeout();
    int success = 0, fail = 0;
    list->ShowAndCheckAfterTimeout([&] { ++success; }, [&] { ++fail; });
    t.Frame();
    EXPECT_TRUE(list->InShowingVendarMoregameList());
    list->CloseGameList();
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
    EXPECT_FALSE(TimeManager::IsTimeFreeze());  // the freeze is let go at once
    t.Run(0.6);
    // Existing() only looks while Instance() creates, so their order matters here. The old `list`
    // pointer must not be used after the hide.
    EXPECT_EQ(VendarMoreGamesList::Existing(), nullptr);
    EXPECT_NE(VendarMoreGamesList::Instance(), nullptr);  // a fresh one from the template
}

TEST(PromoStartUpList, WithoutGamesTheListFailsAtOnceOrWhenItsWaitRunsOut) {
    ScreensApp t;
    ListGame g(t);
    VendarMoreGamesList* list = VendarMoreGamesList::Instance();
    // With no time to wait, the failure callback runs inside the show call, before any frame.
    list->InitWithCheckTimeout(0);
    EXPECT_FALSE(list->gameObject().activeSelf());
    int fail = 0;
    list->ShowAndCheckAfterTimeout(nullptr, [&] { ++fail; });
    EXPECT_EQ(fail, 1);

    list->InitWithCheckTimeout(3);
    list->ShowAndCheckAfterTimeout(nullptr, [&] { ++fail; });
    // The wait is 3 s: at 2.5 s nothing has failed yet, at 3.5 s the second failure has been
    // counted.
    t.Run(2.5);
    EXPECT_EQ(fail, 1);
    t.Run(1);
    EXPECT_EQ(fail, 2);
    EXPECT_EQ(VendarMoreGamesList::Existing(), list);  // a failed list stays, inactive
    EXPECT_FALSE(list->gameObject().activeSelf());
}

// House-ad banner counters -----------------------------------------------------------------------

TEST(PromoHouseAd, TheShowCountHidesTheBannerStepByStep) {
    struct Case {
        std::vector<int> showCount;
        float chance;
        std::string shown;  ///< one letter per start: s shown, h hidden
    };
    // Each number is how many starts hide the banner before one shows it, and the last number
    // repeats. {1, 3} gives h s, then hhh s, then hhh s again; {2, 0} gives hh s and then shows at
    // each start. An empty list hides nothing, and a chance of 0 shows nothing.
    for (const Case& c : {Case{{}, 1, "ssss"}, Case{{1, 3}, 1, "hshhhshhhs"}, Case{{2, 0}, 1, "hhsss"},
                          Case{{1}, 0, "hhhh"}}) {
        // Each case uses the same banner id and expects counting from zero, so each one gets its
        // own app.
        ScreensApp t;
        std::string seen;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            GameObject& go = UiObject("Ad");
            go.SetActive(false);
            go.AddComponent<Image>();
            auto& ad = go.AddComponent<houseadnew>();
            ad.bannerid = "site";
            ad.showCount = c.showCount;
            ad.showChangce = c.chance;
            go.SetActive(true);
            // A hidden banner is scaled to zero, not deactivated. The scale is settled as the
            // object is switched on, so no frame is needed.
            seen += go.transform().localScale() == vec3(0) ? 'h' : 's';
            // The object is destroyed after each start, so the count must live outside it, in the
            // preferences under the banner id plus "AdTimse".
            Object::DestroyImmediate(&go);
        }
        EXPECT_EQ(seen, c.shown);
        if (c.showCount.empty() || c.chance == 0) {
            // In both cases the stored counter is left untouched: there are no steps to count, or
            // the chance has already ruled the banner out.
            EXPECT_EQ(Prefs::GetInt("siteAdTimse", 0), 0);
        }
    }
}

// New-game panel and store button ---------------------------------------------------------------

TEST(PromoNewGamePanel, WithoutAGameItOffersTheMoreGamesPagesOrShowsItsNotReadyState) {
    ScreensApp t;
    std::vector<std::string> opened;
    // Replaces the opening of links with a recorder; returning true reports the link as opened.
    Application::Current().Get<DeviceState>().openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    GameObject& go = UiObject("Panel");
    go.SetActive(false);
    auto& panel = go.AddComponent<InterstitalHouseAdPanel>();
    GameObject& root = UiObject("Root", &go.transform());
    GameObject& ready = UiObject("Ready", &root.transform());
    GameObject& notReady = UiObject("NotReady", &root.transform());
    panel.itemRoot = &root;
    panel.newGameReadyItems = {&ready};
    panel.newGameNoReadyItems = {&notReady};
    go.SetActive(true);
    t.Frame();
    EXPECT_FALSE(root.activeSelf());  // hidden before its first frame

    // The default: the ads hub is asked for the game list (none here), and the panel stays hidden.
    InterstitalHouseAdPanel::Show("", nullptr, true, false);
    EXPECT_FALSE(root.activeSelf());

    int closed = 0;
    // With the third argument false the panel shows itself and does not turn to the game list. No
    // game is available, so its not-ready objects appear.
    InterstitalHouseAdPanel::Show(
        "Lab", [&] { ++closed; }, false, false);
    EXPECT_TRUE(root.activeSelf());
    EXPECT_FALSE(ready.activeSelf());
    EXPECT_TRUE(notReady.activeSelf());
    panel.OnClickNewGame();  // no link: nothing opens
    EXPECT_EQ(t.LogCount("Should not have this event"), 1);
    panel.CloseNewGamesPanel();
    EXPECT_FALSE(root.activeSelf());
    EXPECT_EQ(closed, 1);

    GameObject& button = UiObject("Store");
    auto& store = button.AddComponent<OpenApp>();
    // A market link passes unchanged, while a store web page is turned into a market link that
    // keeps its id.
    const std::pair<std::string, std::string> cases[] = {
        {"market://details?id=x", "market://details?id=x"},
        {"https://play.store.example/store/apps/details?id=x", "market://details?id=x"}};
    for (const auto& [given, wanted] : cases) {
        opened.clear();
        store.url = given;
        store.OpenApplication();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], wanted);
    }
}

// Against the development server ---------------------------------------------------------------------

class PromoScreensServerTest : public PromoServerTest {
protected:
    // Set when the fixture is built, before the test body starts its game, so house-ad requests go
    // to the development server.
    ScopedEnv house_{"CROSSTOWN_HOUSEAD_HOST", "127.0.0.1:" + std::to_string(server().housePort())};
};

TEST_F(PromoScreensServerTest, TheBannerShowsAPromotedGameWithItsIcon) {
    NetGame game(cache_.path);
    VendarSystemManagers* m = VendarSystemManagers::Instance();
    ASSERT_TRUE(game.RunUntil([&] { return m->IsVendarBannerReady(); }));
    m->ShowBannerAd();
    ASSERT_TRUE(m->currentVendarBannerItem);
    auto* banner = m->currentVendarBannerItem->GetComponent<VendarBanner>();
    ASSERT_TRUE(banner && banner->detailItem && banner->detailItem->gameInfo);
    // The banner switches its content on in a frame after the show call, not within it.
    game.Frame();
    EXPECT_TRUE(banner->itemRoot->activeSelf());
    EXPECT_FALSE(banner->detailItem->gameName->text.empty());
    ASSERT_FALSE(banner->detailItem->imageInfos.empty());
    EXPECT_TRUE(banner->detailItem->imageInfos[0].image->sprite);
    m->HideBannerAd();
    // Hiding deactivates the banner but keeps it as the current item.
    EXPECT_FALSE(m->currentVendarBannerItem->activeSelf());
}

TEST_F(PromoScreensServerTest, TheHouseAdOpensItsLinkOnlyFromASuccessfulReply) {
    NetGame game(cache_.path);
    std::vector<std::string> opened;
    game.app.Get<DeviceState>().openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    GameObject& go = UiObject("Ad");
    auto& image = go.AddComponent<Image>();
    auto& ad = go.AddComponent<houseadnew>();
    ad.OnClick();  // before the picture: nothing
    ASSERT_TRUE(game.RunUntil([&] { return image.sprite != nullptr; }));
    EXPECT_TRUE(image.enabled());
    EXPECT_EQ(image.sprite->rect.size(), vec2(300, 250));
    // The click sends a request first, and the link to open arrives in its reply; hence the wait
    // before looking at it.
    ad.OnClick();
    ASSERT_TRUE(game.RunUntil([&] { return !opened.empty(); }));
    EXPECT_TRUE(opened[0].starts_with("https://")) << opened[0];

    // The click request fails: its reply is no address to open.
    ad.bannerurl = HouseBase() + "/click?game=none";
    ad.OnClick();
    game.RunUntil([] { return !Web::InFlight(); });
    // A little longer than the request itself, so that a reply wrongly taken for a link would have
    // had time to be opened and counted.
    game.Run(0.1);
    EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace ct
