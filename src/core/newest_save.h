// A file that is saved whole, again and again, through the writer's thread (core/file_writer.h):
// the profile, levels.json, settings.json. Each save writes the whole state, so only the newest
// one matters: a save handed over while an earlier one still waits in the writer's queue takes
// that one's place (synced if either was), and a slow disk delays the file by one save at most,
// never by a queue of them. The frame only copies the state and, once per queued job, posts.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "core/atomic_file.h"
#include "core/file_writer.h"

namespace vellicor {

template <typename State>
class NewestSave {
 public:
  // The whole save of one state, on the writer's thread. It must own what it touches (it may
  // run after the store that made it is gone) and may change the state it is given.
  using Write = std::function<void(State& state, Durability durability)>;

  explicit NewestSave(Write write) : slot_(std::make_shared<Slot>(std::move(write))) {}

  // Hands `state` to `writer`: posts a job unless one is queued already, which then writes this
  // state instead of the one it was posted with. Never waits for the disk. False when nothing
  // could be handed over (out of memory): the file stays as it was, and the next save tries again.
  bool hand_over(FileWriter& writer, State state, Durability durability) {
    try {
      {
        std::lock_guard<std::mutex> lock(slot_->mutex);
        if (slot_->next && slot_->durability == Durability::Synced) durability = Durability::Synced;
        slot_->next = std::move(state);
        slot_->durability = durability;
        if (slot_->queued) return true;
        slot_->queued = true;
      }
      // Posted with the lock released: a writer without a thread runs the job right here.
      writer.post([slot = slot_] {
        std::optional<State> state;
        Durability how = Durability::Buffered;
        {
          std::lock_guard<std::mutex> taken(slot->mutex);
          state.swap(slot->next);
          how = slot->durability;
          slot->queued = false;
        }
        if (state) slot->write(*state, how);
      });
    } catch (...) {
      std::lock_guard<std::mutex> lock(slot_->mutex);
      slot_->queued = false;  // no job will take what waits: the next save posts one
      return false;
    }
    return true;
  }

 private:
  struct Slot {
    explicit Slot(Write write_) : write(std::move(write_)) {}
    const Write write;
    std::mutex mutex;
    std::optional<State> next;                     // the state the queued job writes
    Durability durability = Durability::Buffered;  // the strongest of the saves merged into it
    bool queued = false;                           // a job waits in the writer's queue
  };
  std::shared_ptr<Slot> slot_;
};

}  // namespace vellicor
