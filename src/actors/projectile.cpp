#include "actors/projectile.h"

#include "enemies/enemy.h"

namespace vellicor {

const char* team_name(Team team) {
  switch (team) {
    case Team::player: return "player";
    case Team::enemy: return "enemy";
    case Team::reflected: return "reflected";
  }
  return "";
}

Projectile::Projectile(double x_, double y_, double vx_, double vy_, int radius_, int damage_,
                       Team team_, Rgb color_, std::shared_ptr<Enemy> source_)
    : x(x_), y(y_), vx(vx_), vy(vy_), radius(radius_), damage(damage_), team(team_),
      color(color_), source(std::move(source_)) {}
void Projectile::update() {}                      // TODO(actors)
void Projectile::reflect_toward(double, double) {}  // TODO(actors)
void Projectile::draw(Canvas&, int, Shake) const {}  // TODO(actors)

LaserBeam::LaserBeam(std::shared_ptr<Enemy> owner_, double angle_deg_, int width_,
                     int warn_frames, int active_frames_)
    : owner(std::move(owner_)), angle_deg(angle_deg_), width(width_),
      timer(warn_frames + active_frames_), active_frames(active_frames_) {}
void LaserBeam::update() {}                         // TODO(actors)
bool LaserBeam::collides(IRect) const { return false; }  // TODO(actors)
void LaserBeam::draw(Canvas&, Shake) const {}       // TODO(actors)

}  // namespace vellicor
