# Saving the profile inside a frame (bench/profile_bench.cpp), against a frame.
bench_profile() {
  local args=(--markdown)
  ((QUICK)) && args+=(--quick)
  "$BUILD/bench/profile_bench" "${args[@]}"
}
bench_section profile "profile_bench" bench_profile
