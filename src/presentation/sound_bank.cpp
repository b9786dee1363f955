#include "presentation/sound_bank.h"

#include "presentation/synthesis.h"

namespace vellicor {

SoundBank::SoundBank(Random& rng) {
  // The noise first, whatever the audio layer can do: its 2205 + 3528 draws from the program's
  // generator happen the same way whether the output opens or not, so a run sees the same
  // generator with and without sound (a replay recorded with sound re-plays without).
  const std::vector<double> shoot_wave = noise_wave(rng, 0.05, 0.22, 220.0);
  const std::vector<double> hit_wave = noise_wave(rng, 0.08, 0.25, 360.0);
  // Then the six sounds in the table's order, stopping at the first audio error: the slots
  // after it stay empty.
  enabled = audio::ensure_open() &&                                   //
            (parry = _tone(900.0, 0.1, 0.3)) &&                       //
            (parry_success = _chord({880.0, 1320.0}, 0.22, 0.24)) &&  //
            (shoot = _make(shoot_wave)) &&                            //
            (hit = _make(hit_wave)) &&                                //
            (damage = _tone(120.0, 0.14, 0.35)) &&                    //
            (clear = _chord({440.0, 660.0, 880.0}, 0.45, 0.18));
}

void SoundBank::play(const std::optional<Sound>& sound) const {
  if (!enabled || !sound) return;
  sound->play();  // no voice free: this playback is dropped, as the game never waits for one
}

std::optional<Sound> SoundBank::_tone(double freq, double sec, double amp) {
  return _make(tone_wave(freq, sec, amp));
}

std::optional<Sound> SoundBank::_chord(const std::vector<double>& freqs, double sec, double amp) {
  return _make(chord_wave(freqs, sec, amp));
}

std::optional<Sound> SoundBank::_make(const std::vector<double>& samples) {
  return Sound::from_samples(to_pcm(samples));
}

}  // namespace vellicor
