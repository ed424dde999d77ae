// Scenes of the game's logic and state changes: one play step (also with sound), a new game with the pictures
// already decoded and with nothing decoded, the objects of every state, the score file's round
// trip and a start-up to the first frame.
#include "bench/BenchStage.h"
#include "bench/GameScenes.h"
#include "engine/video/PictureCache.h"
#include "game/GameSoundPlayer.h"
#include "scores/LeaderBoard.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace bench {

namespace {

std::shared_ptr<BenchGame> StartedGame() {
    auto game = std::make_shared<BenchGame>();
    if (game->StartWindow() != 0)
        std::exit(1);
    return game;
}

// Ten scores, as a game played for a while leaves them.
void WriteScoreFile() {
    std::ofstream file("assets/high_scores.txt", std::ios::trunc);
    const char* names[] = {"trund", "bea", "pebbles", "meteor", "sky", "cloud", "jumper", "kiwi", "o", "zed"};
    for (int i = 0; i < 10; ++i)
        file << names[i] << "\n" << (i * 7919) % 5003 << "\n";
}

// Builds a fresh game of each state again and again, as the keys do.
Scene StateScene(GameState state) {
    auto game = StartedGame();
    WriteScoreFile();
    Scene scene;
    scene.run = [g = game.get(), state] { g->ChangeState(state); };
    scene.state = game;
    return scene;
}

struct StepState {
    std::shared_ptr<BenchGame> game;
    double restarts = 0;
};

}  // namespace

void AddGameScenes(std::vector<SceneMaker>& scenes) {
    scenes.push_back({"Game/PlayStep",
                      [] {
                          auto state = std::make_shared<StepState>();
                          state->game = StartedGame();
                          state->game->ChangeState(GameState::Playing);
                          Scene scene;
                          // Left alone the hero bounces on its first pebble; a lost game (none so
                          // far) would be replaced at once and counted.
                          scene.run = [s = state.get()] {
                              s->game->StepOnce();
                              if (s->game->GetState() != GameState::Playing) {
                                  s->game->ChangeState(GameState::Playing);
                                  ++s->restarts;
                              }
                          };
                          scene.note = [s = state.get()] { return s->restarts; };
                          scene.noteName = "restarts";
                          scene.state = state;
                          return scene;
                      },
                      true});
    scenes.push_back({"Game/PlayStepWithSound",
                      [] {
                          // The same bouncing hero, with the sound open (the mixer's thread
                          // running) and a bee weaving across the top of the window, so that
                          // every step also pans the buzz and every jump plays its sound.
                          auto state = std::make_shared<StepState>();
                          state->game = StartedGame();
                          state->game->OpenSound();
                          state->game->ChangeState(GameState::Playing);
                          state->game->Field()->bees[0]->Activate(SDL_Rect{0, 60, 0, 0});
                          Scene scene;
                          scene.run = [s = state.get()] {
                              s->game->StepOnce();
                              if (s->game->GetState() != GameState::Playing) {
                                  s->game->ChangeState(GameState::Playing);
                                  ++s->restarts;
                              }
                          };
                          scene.note = [s = state.get()] { return s->restarts; };
                          scene.noteName = "restarts";
                          scene.state = state;
                          return scene;
                      },
                      true});
    scenes.push_back({"Game/NewGame",
                      [] {
                          Scene scene = StateScene(GameState::Playing);
                          auto* game = static_cast<BenchGame*>(scene.state.get());
                          game->ChangeState(GameState::Playing);  // every picture decoded once before
                          return scene;
                      },
                      true});
    scenes.push_back({"Game/NewGameCold",
                      [] {
                          Scene scene = StateScene(GameState::Playing);
                          // The cache lets go of everything; the play field of the last run lets
                          // go of its pictures when the next one replaces it, so each run decodes.
                          scene.reset = [] { PictureCache::Shared().Clear(); };
                          return scene;
                      },
                      false});
    scenes.push_back({"Game/BuildPlayField",
                      [] {
                          auto game = StartedGame();
                          game->ChangeState(GameState::Playing);
                          Scene scene;
                          scene.reset = [g = game.get()] {
                              g->DestroyObjects();
                          };
                          scene.run = [g = game.get()] { g->BuildPlayField(); };
                          scene.state = game;
                          return scene;
                      },
                      false});
    scenes.push_back({"Game/CreateObjects/Menu", [] { return StateScene(GameState::Menu); }, false});
    scenes.push_back({"Game/CreateObjects/GameOver", [] { return StateScene(GameState::GameOver); }, false});
    scenes.push_back({"Game/CreateObjects/HighScores", [] { return StateScene(GameState::HighScores); }, false});
    scenes.push_back({"Scores/LoadSortSave",
                      [] {
                          auto game = StartedGame();
                          WriteScoreFile();
                          Scene scene;
                          scene.run = [g = game.get()] {
                              LeaderBoard board(g);
                              board.Load();
                              board.SortOnce();
                              board.Save();
                          };
                          scene.state = game;
                          return scene;
                      },
                      false});
    scenes.push_back({"Startup/FirstFrame",
                      [] {
                          // As a new process: SDL down, no picture decoded, then the game starts
                          // and draws its first frame (the menu).
                          auto game = std::make_shared<std::unique_ptr<BenchGame>>();
                          Scene scene;
                          scene.reset = [game] {
                              game->reset();
                              SDL_Quit();
                              PictureCache::Shared().Clear();
                          };
                          scene.run = [game] {
                              *game = std::make_unique<BenchGame>();
                              (*game)->StartWindow();
                              (*game)->Render();
                          };
                          scene.state = game;
                          return scene;
                      },
                      false});
    scenes.push_back({"Startup/OpenSound",
                      [] {
                          // What the program adds to its start: the audio device opened and
                          // every sound loaded (the effects decoded whole, the music opened for
                          // streaming); the last player is closed outside the timing.
                          auto player = std::make_shared<std::unique_ptr<GameSoundPlayer>>();
                          Scene scene;
                          scene.reset = [player] { player->reset(); };
                          scene.run = [player] {
                              *player = std::make_unique<GameSoundPlayer>();
                              (*player)->Open();
                          };
                          scene.state = player;
                          return scene;
                      },
                      false});
}

}  // namespace bench
