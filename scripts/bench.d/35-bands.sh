# Bullets on every core and the glows around their bodies (bench/bands_bench.cpp). The bands
# need several cores: this section leaves the run's single core for the four least busy ones
# over one second (BENCH_BAND_CPUS overrides, e.g. "2-5"), and says which.
bench_band_cpus() {
  local a b
  a=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  b=$(grep '^cpu[0-9]' /proc/stat)
  paste <(echo "$a") <(echo "$b") | awk '{
      half = NF / 2
      print ($(half + 5) + $(half + 6)) - ($5 + $6), substr($1, 4) + 0
    }' | sort -rn | head -n 4 | awk '{print $2}' | sort -n | paste -sd, -
}
bench_bands() {
  local cpus=${BENCH_BAND_CPUS:-$(bench_band_cpus)}
  local args=(--markdown --threads 4)
  ((QUICK)) && args+=(--quick)
  echo "Run on CPUs $cpus (the four least busy over one second before it)."
  echo
  SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy taskset -c "$cpus" "$BUILD/bench/bands_bench" "${args[@]}"
}
bench_section bands "bands_bench" bench_bands
