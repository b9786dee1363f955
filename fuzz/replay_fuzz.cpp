// Any bytes as a replay file: the reader either refuses them with a one-line reason or gives a
// replay that is whole (its input covers exactly its updates, its checkpoints match the interval)
// and that the writer turns back into exactly these bytes: every accepted file has one form.
// The reader's bounds keep memory small whatever the declared lengths (run with -rss_limit_mb).
//
// Each input is read twice: as it is, and "resealed" with its real size and a right checksum
// written in, as a hostile writer would. Mutations almost never keep a CRC-32 right, so without
// the second read the fuzzer would hardly get past the checksum into the fields behind it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replay/replay_file.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "replay_fuzz: %s\n", what);
  std::abort();
}

void check(std::string_view bytes) {
  using namespace vellicor;
  const ReplayReadResult read = decode_replay(bytes);
  if (!read.replay) {
    if (read.error.empty()) fail("refused without a reason");
    if (read.error.find('\n') != std::string::npos) fail("reason of more than one line");
    return;
  }
  const Replay& r = *read.replay;
  if (!read.error.empty()) fail("accepted with a reason");
  std::uint64_t covered = 0;
  for (const InputRun& run : r.runs) covered += run.length;
  if (covered != r.updates || r.updates == 0 || r.updates > REPLAY_MAX_UPDATES) {
    fail("input does not cover the updates");
  }
  if (r.checkpoints.size() != r.updates / r.checkpoint_interval) fail("checkpoints off");
  if (encode_replay(r) != bytes) fail("accepted bytes are not the writer's form");
}

// The input with its size field (offset 12) and its last four bytes (the CRC-32 of the rest)
// made right.
std::string resealed(std::string_view input) {
  std::string b(input);
  if (b.size() < 20) return b;
  const auto size = static_cast<std::uint32_t>(b.size());
  for (int i = 0; i < 4; ++i) b[12 + i] = static_cast<char>(size >> (8 * i));
  const std::uint32_t crc = vellicor::crc32(std::string_view(b).substr(0, b.size() - 4));
  for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<char>(crc >> (8 * i));
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes);
  check(resealed(bytes));
  return 0;
}
