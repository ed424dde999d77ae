// Scenes of one frame: a memcpy of the window, the raw SDL floor (sky converted or as loaded) and
// the game's own whole-window pass of a play field.
#include "bench/BenchStage.h"
#include "bench/FrameScenes.h"
#include "objects/HeroObject.h"
#include "objects/InGameDashboard.h"
#include "objects/MeteorObject.h"
#include "objects/ObstacleObject.h"
#include "objects/PebbleObject.h"
#include "objects/ScrollingBgObject.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_rotozoom.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

namespace {

// A game in play, 30 steps in: the hero on its way up, every object where a frame shows it; in a
// window `scale` times as large as the frame, or full screen on a 1920 x 1080 desktop (the frame
// 1.6875 times as large, 759 x 1080).
std::shared_ptr<BenchGame> PlayingGame(double scale = 1.0, bool fullScreen = false) {
    auto game = std::make_shared<BenchGame>();
    if (fullScreen)
        game->AssumeDesktopSize(1920, 1080);
    game->SetDisplay(scale, fullScreen);
    if (game->StartWindow() != 0)
        std::exit(1);
    game->ChangeState(GameState::Playing);
    for (int i = 0; i < 30; ++i)
        game->StepOnce();
    return game;
}

// One drawing pass of the whole window, as every pass of play draws.
void DrawWholeWindow(BenchGame& game) {
    game.redrawPending = true;
    game.wholeRedraw = true;
    game.Render();
}

struct Placed {
    SDL_Surface* picture = nullptr;
    SDL_Rect at{0, 0, 0, 0};  // x, y, and the size the game blits
};

// One play frame as plain SDL calls: the pictures loaded and converted as the game's objects do,
// placed where the game's objects are.
class RawFrame {
public:
    RawFrame(BenchGame& game, bool convertSky) : screen(game.screen), background(game.background) {
        sky = Load("assets/bg-game-clouds.jpg", convertSky ? Opaque : AsLoaded);
        meteor = Load("assets/meteor.png", Alpha);
        pebble = Load("assets/pebble.png", Alpha);
        bee = Load("assets/bee.png", Alpha);
        heroMoving = Load("assets/trund.png", Alpha);
        heroIdle = Load("assets/trund-idle.png", AsLoaded);
        font = TTF_OpenFont("assets/smileymonster.ttf", 14);
        const PlayField& play = *game.Field();
        for (const auto& skyObject : play.backgrounds)
            draws.push_back({sky, Box(*skyObject)});
        for (const auto& rock : play.meteors)
            draws.push_back({meteor, Box(*rock)});
        for (const auto& stone : play.pebbles)
            draws.push_back({pebble, Box(*stone)});
        for (const auto& flying : play.bees)
            if (flying->IsActive())
                draws.push_back({bee, Box(*flying)});
        draws.push_back({play.hero->GetMotion() == HeroMotion::Standing ? heroIdle : heroMoving, Box(*play.hero)});
        std::snprintf(status, sizeof status, "Level: %d, Score: %d", game.GetLevel(), game.GetScore());
    }
    ~RawFrame() {
        for (SDL_Surface* picture : {sky, meteor, pebble, bee, heroMoving, heroIdle})
            SDL_FreeSurface(picture);
        if (font != nullptr)
            TTF_CloseFont(font);
    }
    RawFrame(const RawFrame&) = delete;
    RawFrame& operator=(const RawFrame&) = delete;

    void Draw() {
        SDL_Rect whole{0, 0, static_cast<Uint16>(screen->w), static_cast<Uint16>(screen->h)};
        SDL_Rect wholeTarget = whole;
        SDL_BlitSurface(background, &whole, screen, &wholeTarget);
        for (const Placed& draw : draws) {
            SDL_Rect source{0, 0, draw.at.w, draw.at.h};
            SDL_Rect target = draw.at;
            SDL_BlitSurface(draw.picture, &source, screen, &target);
        }
        SDL_Rect bar{0, 0, static_cast<Uint16>(screen->w), InGameDashboard::BarHeight};
        SDL_FillRect(screen, &bar, InGameDashboard::BarColour);
        const SDL_Color colour{0xDD, 0xEE, 0xFF, 0};
        SDL_Surface* text = TTF_RenderText_Solid(font, status, colour);
        SDL_Rect textAt{10, 10, 0, 0};
        SDL_BlitSurface(text, nullptr, screen, &textAt);
        SDL_FreeSurface(text);
        SDL_UpdateRect(screen, 0, 0, screen->w, screen->h);
    }

private:
    enum Form { AsLoaded, Opaque, Alpha };
    static SDL_Surface* Load(const char* path, Form form) {
        SDL_Surface* loaded = IMG_Load(path);
        if (loaded == nullptr || form == AsLoaded)
            return loaded;
        SDL_Surface* converted = form == Opaque ? SDL_DisplayFormat(loaded) : SDL_DisplayFormatAlpha(loaded);
        SDL_FreeSurface(loaded);
        return converted;
    }
    static SDL_Rect Box(const DisplayableObject& object) {
        return SDL_Rect{static_cast<Sint16>(object.x), static_cast<Sint16>(object.y),
                        static_cast<Uint16>(object.width), static_cast<Uint16>(object.height)};
    }

    SDL_Surface* screen = nullptr;      // the game's, not owned
    SDL_Surface* background = nullptr;  // the game's, not owned
    SDL_Surface* sky = nullptr;
    SDL_Surface* meteor = nullptr;
    SDL_Surface* pebble = nullptr;
    SDL_Surface* bee = nullptr;
    SDL_Surface* heroMoving = nullptr;
    SDL_Surface* heroIdle = nullptr;
    TTF_Font* font = nullptr;
    std::vector<Placed> draws;
    char status[40] = "";
};

// A game's own drawing pass after a step of play.
void StepAndDraw(BenchGame& game) {
    game.StepOnce();
    DrawWholeWindow(game);
}

// The worst case of a pass: the sky moved, so every row changed and is drawn (and enlarged) again.
void ScrollAndDraw(BenchGame& game) {
    for (const auto& sky : game.Field()->backgrounds)
        sky->ShiftDown(sky->GetY() > 0 ? -1 : 1);
    DrawWholeWindow(game);
}

// A scene that runs `pass` on `game`, which it keeps.
Scene GameScene(std::shared_ptr<BenchGame> game, void (*pass)(BenchGame&)) {
    Scene scene;
    scene.run = [g = game.get(), pass] { pass(*g); };
    scene.state = std::move(game);
    return scene;
}

struct RawFrameState {
    std::shared_ptr<BenchGame> game;
    std::unique_ptr<RawFrame> frame;
};

Scene RawFrameScene(bool convertSky) {
    auto state = std::make_shared<RawFrameState>();
    state->game = PlayingGame();
    state->frame = std::make_unique<RawFrame>(*state->game, convertSky);
    Scene scene;
    scene.run = [frame = state->frame.get()] { frame->Draw(); };
    scene.state = state;
    return scene;
}

}  // namespace

void AddFrameScenes(std::vector<SceneMaker>& scenes) {
    scenes.push_back({FloorName, [] { return RawFrameScene(true); }, true});
    scenes.push_back({"Frame/RawSdlSkyAsLoaded", [] { return RawFrameScene(false); }, true});
    scenes.push_back({"Frame/MemcpyFrame",
                      [] {
                          auto game = PlayingGame();
                          Scene scene;
                          scene.run = [g = game.get()] {
                              std::memcpy(g->screen->pixels, g->background->pixels,
                                          static_cast<size_t>(g->screen->h) * g->screen->pitch);
                              benchmark::ClobberMemory();
                          };
                          scene.state = game;
                          return scene;
                      },
                      true});
    scenes.push_back({"Frame/PlayWholeWindow", [] { return GameScene(PlayingGame(), DrawWholeWindow); }, true});
    // The same pass while the mixer's thread plays the music beside it.
    scenes.push_back({"Frame/PlayWholeWindowWithSound",
                      [] {
                          auto game = PlayingGame();
                          game->OpenSound();
                          return GameScene(std::move(game), DrawWholeWindow);
                      },
                      false});
    // The same pass in a window twice as large: the frame is enlarged where it changed, which
    // for a hero on its way up is its own rows and the status bar's.
    scenes.push_back({"Frame/PlayWholeWindowScale2", [] { return GameScene(PlayingGame(2), StepAndDraw); }, true});
    // The same pass in a window one and a half times as large (675 x 960, on a 1920 x 1080
    // desktop where scale 2 does not fit): the rows that changed blended up to that size.
    scenes.push_back({"Frame/PlayWindowScale1.5", [] { return GameScene(PlayingGame(1.5), StepAndDraw); }, true});
    // The worst case at scale 2: the whole frame is enlarged.
    scenes.push_back({"Frame/PlayScrollingScale2", [] { return GameScene(PlayingGame(2), ScrollAndDraw); }, true});
    // The pass of play full screen on a 1920 x 1080 desktop: the rows that changed blended up
    // to 1.6875 times their size.
    scenes.push_back({"Frame/PlayFullScreenFill", [] { return GameScene(PlayingGame(1, true), StepAndDraw); }, true});
    // Its worst case: the sky moved, every row is blended again.
    scenes.push_back(
        {"Frame/PlayScrollingFullScreenFill", [] { return GameScene(PlayingGame(1, true), ScrollAndDraw); }, true});
    // SDL_gfx's nearest-neighbour zoom of a whole frame to twice its size and its blit into a
    // window of that size: what the engine's own enlarging would cost done with the library.
    scenes.push_back({"Frame/EnlargeWithSdlGfx",
                      [] {
                          auto game = PlayingGame(2);
                          Scene scene;
                          scene.run = [g = game.get()] {
                              SDL_Surface* zoomed = zoomSurface(g->screen, 2.0, 2.0, SMOOTHING_OFF);
                              SDL_BlitSurface(zoomed, nullptr, g->GetWindowSurface(), nullptr);
                              SDL_FreeSurface(zoomed);
                              benchmark::ClobberMemory();
                          };
                          scene.state = game;
                          return scene;
                      },
                      true});
}

}  // namespace bench
