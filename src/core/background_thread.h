// Threads that do the game's background work (reading and verifying the replays folder) must
// never take time from the frame: on a machine with one free core they would otherwise share it
// evenly with the frame thread and stretch its frames.
#pragma once

namespace vellicor {

// Lowers the calling thread's scheduling priority as far as an ordinary user may (nice 19 on
// Linux; elsewhere nothing). Only the calling thread: the frame thread keeps its own.
void lower_this_thread_priority();

}  // namespace vellicor
