// The session's four contact passes, run by VellicorGame::handle_collisions in this order after
// the grazes have been counted. Each works on the session's lists as the previous pass left them.
#pragma once

namespace vellicor {

class VellicorGame;

// Pass 1: enemy bullets against the ship, parry before strike.
void enemy_bullets_against_ship(VellicorGame& game);
// Pass 2: the ship's shots, then reflected bullets (pass 1's included), against enemies.
void shots_against_enemies(VellicorGame& game);
// Pass 3: boss lasers against the ship's hit rectangle, laser parry before strike.
void lasers_against_ship(VellicorGame& game);
// Pass 4: enemy bodies against the ship.
void enemy_bodies_against_ship(VellicorGame& game);

}  // namespace vellicor
