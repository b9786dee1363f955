#include "app/replay_commands.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/profile_store.h"
#include "app/replay_viewer.h"
#include "app/story_session.h"
#include "app/vellicor_app.h"
#include "core/playfield.h"
#include "platform/font.h"
#include "platform/keyboard.h"
#include "replay/replay_run.h"
#include "session/hud.h"

namespace vellicor {

namespace {

class WatchedSession final : public SessionGame {
 public:
  // HI-SCORE shows `recorded_score`, the score the record reaches: the file holds no other best,
  // and the viewer's own bests are not the run's. A demo names its own key.
  WatchedSession(Canvas& screen, InputSource& input, Random& rng, ProfileStore& profile,
                 Level level, std::optional<int> practice_wave, std::int64_t recorded_score,
                 bool demo)
      : SessionGame(screen, input, rng, profile, level, nullptr, nullptr, practice_wave),
        recorded_score_(recorded_score),
        demo_(demo) {
    high_score = recorded_score_;  // the constructor's own load reached the story version
  }
  std::int64_t load_high_score() override { return recorded_score_; }
  // The session's own keys do nothing while a replay plays: shoot neither retries nor returns.
  void revise_hud(HudTexts& t) const override {
    const char* const* lines = demo_ ? DEMO_KEY_LINES : REPLAY_KEY_LINES;
    for (std::size_t i = 0; i < t.control_lines.size(); ++i) t.control_lines[i] = lines[i];
    if (!t.end_prompt.empty()) t.end_prompt = demo_ ? DEMO_END_PROMPT : REPLAY_END_PROMPT;
  }

 private:
  std::int64_t recorded_score_;
  bool demo_;
};

std::string outcome_line(const Replay& replay, const ReplayCheck& check) {
  if (check.matches) return "verified: " + describe_end(replay);
  return "differs: " + describe_end(check.state, check.score, check.updates) + "; recorded " +
         describe_end(replay) + "; " + check.detail;
}

}  // namespace

ReplaySessionMaker story_session_maker(Canvas& screen, ProfileStore& profile, Level level,
                                       std::optional<int> practice_wave) {
  return [&screen, &profile, level, practice_wave](InputSource& input,
                                                   Random& rng) -> std::unique_ptr<VellicorGame> {
    return std::make_unique<SessionGame>(screen, input, rng, profile, level, nullptr, nullptr,
                                         practice_wave);
  };
}

ReplaySessionMaker story_session_maker(Canvas& screen, ProfileStore& profile,
                                       const Replay& replay) {
  return story_session_maker(screen, profile, replay.level, replay.practice_wave);
}

ReplaySessionMaker watch_session_maker(Canvas& screen, ProfileStore& profile, const Replay& replay,
                                       bool demo) {
  const std::int64_t recorded_score = replay.score;
  const Level level = replay.level;
  const std::optional<int> practice_wave = replay.practice_wave;
  return [&screen, &profile, recorded_score, level, practice_wave, demo](
             InputSource& input, Random& rng) -> std::unique_ptr<VellicorGame> {
    return std::make_unique<WatchedSession>(screen, input, rng, profile, level, practice_wave,
                                            recorded_score, demo);
  };
}

std::optional<Replay> read_replay_or_say(const std::filesystem::path& file) {
  ReplayReadResult read = read_replay_file(file);
  if (!read.replay) {
    std::fprintf(stderr, "%s: %s: %s\n", program_name().c_str(), file.string().c_str(),
                 read.error.c_str());
    return std::nullopt;
  }
  return std::move(read.replay);
}

int verify_replay_command(const Replay& replay) {
  Canvas screen(WIDTH, HEIGHT);  // never drawn on: the session needs one to exist
  ProfileStore profile = ProfileStore::in_memory();
  const ReplayCheck check = verify_replay(replay, story_session_maker(screen, profile, replay));
  std::printf("%s\n", outcome_line(replay, check).c_str());
  return check.matches ? REPLAY_MATCHES : REPLAY_DIFFERS;
}

int watch_replay_command(const Replay& replay, Window& window, FrameClock& clock,
                         platform::EventPump& events, Canvas& screen, double volume,
                         bool focus_marker) {
  ReplayViewer viewer(replay, screen, volume);
  viewer.set_focus_marker(focus_marker);
  const std::string tag = watch_tag("REPLAY", replay.level);
  int held = 0;  // frames shown since the run's end
  bool drawn_once = false;
  for (;;) {
    // The same late-latched frames as the game's; a paused replay wakes for its keys at once.
    clock.wait_for_latch(viewer.paused() || viewer.still() ? &events : nullptr);
    const std::vector<InputEvent> frame_events = events.fetch();
    const std::size_t had_events = frame_events.size();
    for (const InputEvent& event : frame_events) {
      if (event.type == InputEvent::Type::quit ||
          viewer.key(event) == ReplayViewer::KeyResult::leave) {
        std::printf("stopped at update %u of %u\n", viewer.updates(), replay.updates);
        return REPLAY_MATCHES;
      }
    }
    // A still picture is drawn and shown again only for a key or a lost picture (an expose).
    const bool was_still = viewer.still();
    viewer.update();
    if (!(drawn_once && had_events == 0 && was_still && viewer.still() &&
          !window.needs_present())) {
      viewer.draw(tag);
      window.present(screen);
      drawn_once = true;
    }
    clock.frame_presented();
    if (viewer.done() && !viewer.paused() && ++held >= REPLAY_END_HOLD) break;
  }
  const ReplayCheck check = viewer.check();
  std::printf("%s\n", outcome_line(replay, check).c_str());
  return check.matches ? REPLAY_MATCHES : REPLAY_DIFFERS;
}

}  // namespace vellicor
