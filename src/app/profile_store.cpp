#include "app/profile_store.h"

#include "app/runtime_paths.h"

namespace vellicor {
// TODO(profile): load, merge, exact save, bindings.

ProfileRecord default_profile() {
  ProfileRecord p;
  p["high_score"] = 0;
  p["story_best"] = 0;
  p["volume"] = 0.8;
  ProfileRecord controls;
  controls["up"] = {"w", "up"};
  controls["down"] = {"s", "down"};
  controls["left"] = {"a", "left"};
  controls["right"] = {"d", "right"};
  controls["shoot"] = {"j"};
  controls["parry"] = {"k"};
  controls["dash"] = {"left shift", "right shift"};
  controls["focus"] = {"l"};
  p["controls"] = controls;
  return p;
}

ProfileStore::ProfileStore() : ProfileStore(PROFILE_PATH) {}
ProfileStore::ProfileStore(std::filesystem::path path) : path_(std::move(path)) { data = load(); }
ProfileRecord ProfileStore::load() const { return default_profile(); }
void ProfileStore::save() const {}
Controls ProfileStore::bindings_to_keycodes() const { return {}; }
std::vector<KeyCode> ProfileStore::action_keycodes(const std::string&) const { return {}; }
std::int64_t profile_int(const ProfileRecord&, const char*, std::int64_t fallback) {
  return fallback;
}
double profile_real(const ProfileRecord&, const char*, double fallback) { return fallback; }

}  // namespace vellicor
