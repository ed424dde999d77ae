// The play field's step called on its own, without the game's loop: what it reports for the keys
// and the clock it is given, and that the same seed and keys always give the same game.
#include "GameTestSupport.h"
#include "tests/support/WorkFolder.h"

#include <gtest/gtest.h>

using namespace gametest;

namespace {

using Loss = PlayField::Loss;

// A started game in play whose field the test steps by hand from game time 5000.
void StartField(TestGame& game) {
    ASSERT_EQ(game.StartHeadless(), 0);
    game.Press(Enter);
    game.SetClock(5000);
    game.Field()->hero->LandOn();  // lands at 5000: stands until 5050, jumps in the step at 5060
}

}  // namespace

// Every kind of report, each from the situation that makes it: the clock the step is given
// decides the jump, the keys decide the super jump, the objects placed decide the rest.
TEST(PlayFieldStep, ReportsWhatHappenedInTheStep) {
    enum class Setup { StandUntilJump, SuperJumpHeld, HeroBelowWindow, BeeOnHero, ScoreAtLevelEdge, BeeInView };
    const struct {
        const char* name;
        Setup setup;
        bool jumped, superJump, levelReached, superJumpUnlocked, beeInView;
        Loss loss;
    } cases[] = {
        {"a jump", Setup::StandUntilJump, true, false, false, false, false, Loss::None},
        {"a super jump", Setup::SuperJumpHeld, true, true, false, false, false, Loss::None},
        {"the fall", Setup::HeroBelowWindow, false, false, false, false, false, Loss::Fell},
        {"a sting", Setup::BeeOnHero, false, false, false, false, false, Loss::Stung},
        {"level 5", Setup::ScoreAtLevelEdge, false, false, true, true, false, Loss::None},
        {"a bee in view", Setup::BeeInView, false, false, false, false, true, Loss::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkFolder folder;
        TestGame game;
        StartField(game);
        PlayField& field = *game.Field();
        PlayField::HeroKeys keys;
        int clock = 5060;
        switch (c.setup) {
        case Setup::StandUntilJump:
            break;
        case Setup::SuperJumpHeld:
            field.hero->SetSuperJumpAvailable(true);
            keys.superJump = true;
            break;
        case Setup::HeroBelowWindow:
            field.hero->MoveTo(100, 700);
            clock = 5010;
            break;
        case Setup::BeeOnHero: {
            // A bee in flight; the hero put where it is after one step, so that the next one
            // finds it there (a bee moves a pixel or two a step).
            field.bees[0]->Activate(SDL_Rect{0, 300, 0, 0});
            field.Step(keys, 5010);
            const SDL_Rect sting = field.bees[0]->GetHitBox();
            field.hero->MoveTo(sting.x + sting.w / 2 - 36, sting.y + sting.h / 2 - 43);
            clock = 5020;
            break;
        }
        case Setup::ScoreAtLevelEdge:
            field.score = 799;
            field.level = 4;
            field.hero->MoveTo(100, 544 - 200 - 75);  // standing high enough to scroll
            clock = 5010;
            break;
        case Setup::BeeInView:
            field.level = 1;
            field.bees[1]->Activate(SDL_Rect{0, 340, 0, 0});
            clock = 5010;
            break;
        }
        const int pebbleY = field.pebbles[3]->GetY();
        const PlayField::Events events = field.Step(keys, clock);
        EXPECT_EQ(events.jumped, c.jumped);
        EXPECT_EQ(events.superJump, c.superJump);
        EXPECT_EQ(events.loss, c.loss);
        EXPECT_EQ(events.levelReached, c.levelReached);
        EXPECT_EQ(events.superJumpUnlocked, c.superJumpUnlocked);
        EXPECT_EQ(events.beeInView, c.beeInView);
        if (c.loss != Loss::None) {
            EXPECT_EQ(field.hero->GetMotion(), HeroMotion::Dead);
            EXPECT_EQ(field.pebbles[3]->GetY(), pebbleY) << "a lost step stops after the collisions";
        }
        if (c.beeInView) {
            EXPECT_GT(events.beeBalance, 0.5f) << "a bee sets off from the right edge";
        }
        game.Shutdown();
    }
}

// The arrows the step is given steer the hero, whatever the keyboard holds meanwhile; the
// keyboard's table is left as it was.
TEST(PlayFieldStep, TheHeroReadsTheStepsKeysNotTheKeyboard) {
    WorkFolder folder;
    TestGame game;
    StartField(game);
    PlayField& field = *game.Field();
    game.Hold(Key::Right, true);
    PlayField::HeroKeys keys;
    keys.left = true;
    const int x = field.hero->GetX();
    for (int clock = 5010; clock <= 5100; clock += 10)
        field.Step(keys, clock);
    EXPECT_LT(field.hero->GetX(), x);
    EXPECT_EQ(game.IsKeyDown(Key::Right), 1);
    EXPECT_EQ(game.IsKeyDown(Key::Left), 0);
    game.Shutdown();
}

// Two fields of the same seed stepped with the same keys stay the same object for object; a
// field of another seed is laid out otherwise.
TEST(PlayFieldStep, TheSameSeedAndKeysPlayTheSameGame) {
    // The pebbles, bees, hero and score after every step of 600 with a fixed pattern of arrows.
    auto play = [](unsigned seed) {
        WorkFolder folder;
        TestGame game(seed);
        StartField(game);
        PlayField& field = *game.Field();
        std::vector<std::vector<int>> layouts;
        for (int step = 1; step <= 600; ++step) {
            PlayField::HeroKeys keys;
            keys.left = step % 90 < 30;
            keys.right = step % 90 >= 60;
            field.level = 6;  // bees fly and pebbles slide
            field.Step(keys, 5000 + 10 * step);
            std::vector<int> values;
            for (const auto& pebble : field.pebbles) {
                values.push_back(pebble->GetX());
                values.push_back(pebble->GetY());
            }
            for (const auto& bee : field.bees)
                values.push_back(bee->IsActive() ? bee->GetY() : -1);
            values.push_back(field.hero->GetX());
            values.push_back(field.hero->GetY());
            values.push_back(field.score);
            layouts.push_back(values);
        }
        game.Shutdown();
        return layouts;
    };
    const auto first = play(777u);
    const auto second = play(777u);
    const auto other = play(778u);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
}
