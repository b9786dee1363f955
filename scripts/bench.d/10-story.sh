# The session frame, headless and unpaced: an autoplayed story and the bullet stress
# (bench/story_bench.cpp), against the cold write.
bench_story() {
  local args=(7 --markdown)
  ((QUICK)) && args+=(--quick)
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy "$BUILD/bench/story_bench" "${args[@]}"
}
bench_section story "story_bench" bench_story
