# Key to screen from outside (bench/input_latency_probe.cpp): build/vellicor in a window, Escape
# through XTEST at random moments flipping the title and story select, the window's pixels
# watched until the other screen shows; then runs left with Escape; the frames the window
# presents (X DAMAGE) and the game's CPU on the title. scripts/bench-input-latency.sh runs the
# same probe on its own, also against another build (VELLICOR=...), for a before and after.
bench_input_latency() {
  local samples live idle
  samples=$( ((QUICK)) && echo 60 || echo 300)
  live=$( ((QUICK)) && echo 20 || echo 100)
  idle=$( ((QUICK)) && echo 3 || echo 10)
  e2e_start_game "$BUILD/vellicor"
  e2e_find_window || return
  sleep 1
  "$BUILD/bench/input_latency_probe" --pid "$E2E_GAME_PID" --samples "$samples" \
    --live-samples "$live" --idle-seconds "$idle" --markdown || return
  e2e_close_window
  e2e_wait_exit 3 || echo "vellicor did not exit after the close request" >&2
}
bench_section input-latency "input_latency_probe vellicor wm_close" bench_input_latency
