/*
 * Turns a Replay into the bytes of a replay file and back, and reads such files from disk.
 * encode_replay writes a fixed prefix, a header, the checkpoints and the input runs, then fills in
 * the total size and appends a CRC-32 of all before it. decode_replay checks magic, version, size
 * and checksum before it reads the fields in the same order, so the two functions must change
 * together. It gives either a replay or a reason for refusing, and read_replay_file passes a
 * file's whole contents through it.
 */
#include "replay/replay_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vellicor {

namespace {

// PNG's trick: a byte with the high bit set, CR LF and ^Z show a file mangled by a 7-bit or
// text-mode transfer at once.
constexpr std::array<unsigned char, 8> MAGIC = {0x89, 'V', 'R', 'E', 'P', '\r', '\n', 0x1A};
// 8 + 2 + 2 + 4 bytes, which puts the version at offset 8, the flags at 10 and the total size at
// 12; decode_replay uses those offsets directly.
constexpr std::size_t FIXED_PREFIX = 16;  // magic, version, flags, total size
constexpr std::size_t CHECKSUM_BYTES = 4;
constexpr std::uint32_t MAX_CHECKPOINT_INTERVAL = 3600;
constexpr std::size_t MIN_RUN_BYTES = 3;  // the input and a one-byte length

// Entry i is the CRC of the single byte i, worked out low bit first with the reflected CRC-32
// polynomial. For i = 128, seven shifts bring the set bit down to 1 and the eighth step leaves
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> CRC_TABLE = crc_table();

// Appends fields to a string in little-endian order. The bytes are taken by shifting, so the file
// comes out the same on a host of either byte order.
class Writer {
 public:
  void bytes(const void* data, std::size_t n) { out_.append(static_cast<const char*>(data), n); }
  void u8(std::uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v) {
    for (int i = 0; i < 2; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void u64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // LEB128: seven bits a byte, low bits first, the high bit set on every byte but the last.
  void varint(std::uint32_t v) {
    // 300 becomes AC 02: the low seven bits are 0x2C, sent with the high bit set, and 300 >> 7
    // leaves 2. The cast drops whatever lies above the eighth bit.
    while (v >= 0x80) {
      u8(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    u8(static_cast<std::uint8_t>(v));
  }
  // Overwrites four bytes that are already written; there is no bounds check, so `at` must come
  // from an earlier u32().
  void patch_u32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>(v >> (8 * i));
  }
  std::string& text() { return out_; }

 private:
  std::string out_;
};

// Reads little-endian fields from a span whose length the caller has checked against the
// header; every read past the end fails instead (a hostile file with a valid checksum).
class Reader {
 public:
  // Keeps a view and no copy, so the bytes must outlive the reader.
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  std::size_t left() const { return in_.size() - at_; }
  std::size_t position() const { return at_; }
  bool u8(std::uint8_t& v) {
    if (left() < 1) return false;
    v = static_cast<std::uint8_t>(in_[at_++]);
    return true;
  }
  template <typename T>
  bool little(T& v) {
    if (left() < sizeof(T)) return false;
    std::uint64_t acc = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
      // Through unsigned char first: where char is signed, a byte such as 0x80 would otherwise
      // extend its sign over all the higher bytes.
      acc |= static_cast<std::uint64_t>(static_cast<unsigned char>(in_[at_ + i])) << (8 * i);
    }
    at_ += sizeof(T);
    v = static_cast<T>(acc);
    return true;
  }
  bool text(std::size_t n, std::string& out) {
    if (left() < n) return false;
    out.assign(in_.substr(at_, n));
    at_ += n;
    return true;
  }
  enum class Varint { ok, cut_short, not_shortest, too_large };
  // The shortest LEB128 form of a 32-bit value only, so every accepted file has exactly one
  // encoding.
  Varint varint(std::uint32_t& v) {
    std::uint64_t acc = 0;
    // Shifts 0, 7, 14, 21 and 28: five bytes at most, 35 bits, which the 64-bit accumulator holds
    // until the range check.
    for (int shift = 0; shift < 35; shift += 7) {
      std::uint8_t b = 0;
      if (!u8(b)) return Varint::cut_short;
      acc |= static_cast<std::uint64_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) {
        // 80 00 would be a second way to write 0, so it is refused; a lone 00 passes here as the
        // shortest form of 0.
        if (b == 0 && shift > 0) return Varint::not_shortest;  // a zero top byte
        // Only a fifth byte can get here: 0x0F at shift 28 still fits in 32 bits, 0x10 does not.
        if (acc > 0xFFFFFFFFu) return Varint::too_large;
        v = static_cast<std::uint32_t>(acc);
        return Varint::ok;
      }
    }
    return Varint::too_large;  // a fifth byte that still says "more"
  }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

// Leaves `replay` unset, which is how a caller tells a refusal from a success.
ReplayReadResult refuse(std::string reason) {
  ReplayReadResult r;
  r.error = std::move(reason);
  return r;
}

// Does no bounds check: the caller must know that at + 4 bytes are there.
std::uint32_t read_u32_at(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return v;
}

bool printable(const std::string& s) {
  for (const char c : s) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

// Run-length packing as the input arrives: A, A, B is kept as {A, 2}, {B, 1}. The limit on the
// length keeps the count from wrapping to 0.
void Replay::push_input(ReplayInput input) {
  if (!runs.empty() && runs.back().input == input && runs.back().length < 0xFFFFFFFFu) {
    runs.back().length += 1;
  } else {
    runs.push_back({input, 1});
  }
}

// The usual CRC-32, with the register inverted at the start and at the end; "123456789" gives
// 0xCBF43926.
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = CRC_TABLE[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Checks nothing about the replay: one that breaks decode_replay's rules is still written, and
// refused only on reading.
std::string encode_replay(const Replay& replay) {
  Writer w;
  w.bytes(MAGIC.data(), MAGIC.size());
  // The lowest format that can carry the run: practice at any level takes the practice format, a
  // story run takes the level format only when its level is not normal. The version then decides
  // which optional bytes follow.
  const std::uint16_t version = replay.practice_wave            ? REPLAY_FORMAT_PRACTICE
                                : replay.level != Level::normal ? REPLAY_FORMAT_WITH_LEVEL
                                                                : REPLAY_FORMAT_WITHOUT_LEVEL;
  w.u16(version);
  w.u16(0);  // flags: none defined
  const std::size_t total_at = w.text().size();
  w.u32(0);  // total size, patched below
  // Cut to the limit decode_replay enforces, so a long build name does not make the file
  // unreadable.
  const std::string build = replay.build.substr(0, REPLAY_MAX_BUILD_LENGTH);
  w.u8(static_cast<std::uint8_t>(build.size()));
  w.bytes(build.data(), build.size());
  for (const std::uint64_t word : replay.start) w.u64(word);
  w.u8(static_cast<std::uint8_t>(replay.result));
  if (version >= REPLAY_FORMAT_WITH_LEVEL) w.u8(static_cast<std::uint8_t>(replay.level));
  if (version >= REPLAY_FORMAT_PRACTICE) w.u8(static_cast<std::uint8_t>(*replay.practice_wave));
  w.u64(static_cast<std::uint64_t>(replay.score));
  w.u32(replay.updates);
  w.u64(replay.final_hash);
  w.u32(replay.checkpoint_interval);
  w.u32(static_cast<std::uint32_t>(replay.checkpoints.size()));
  w.u32(static_cast<std::uint32_t>(replay.runs.size()));
  for (const std::uint32_t c : replay.checkpoints) w.u32(c);
  for (const InputRun& run : replay.runs) {
    w.u16(run.input);
    w.varint(run.length);
  }
  // The size counts the checksum that is still to come. It has to be patched before the next line,
  // because the checksum covers the size field too.
  w.patch_u32(total_at, static_cast<std::uint32_t>(w.text().size() + CHECKSUM_BYTES));
  w.u32(crc32(w.text()));
  return std::move(w.text());
}

ReplayReadResult decode_replay(std::string_view bytes) {
  if (bytes.size() < MAGIC.size() || std::memcmp(bytes.data(), MAGIC.data(), MAGIC.size()) != 0) {
    return refuse("not a replay file");
  }
  if (bytes.size() < FIXED_PREFIX)
    return refuse("cut short: " + std::to_string(bytes.size()) + " bytes");
  // The version is judged before size and checksum, so a file from a newer build is reported as
  // such even if the rest of its layout differs.
  const std::uint16_t version = static_cast<std::uint16_t>(
      static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8));
  if (version > REPLAY_FORMAT_VERSION) {
    return refuse("made by a newer build (format " + std::to_string(version) +
                  "; this build reads up to " + std::to_string(REPLAY_FORMAT_VERSION) + ")");
  }
  if (version == 0) return refuse("unknown format 0");
  const std::uint32_t total = read_u32_at(bytes, 12);
  if (total > REPLAY_MAX_FILE_BYTES) {
    return refuse("declares " + std::to_string(total) + " bytes, more than a replay can hold");
  }
  // Keeps the subtraction and the offsets below in range; after the next two tests, bytes.size()
  // equals total exactly.
  if (total < FIXED_PREFIX + CHECKSUM_BYTES) return refuse("damaged: impossible size");
  if (bytes.size() < total) {
    return refuse("cut short: " + std::to_string(bytes.size()) + " of " + std::to_string(total) +
                  " bytes");
  }
  if (bytes.size() > total) {
    return refuse("damaged: " + std::to_string(bytes.size() - total) + " bytes after its end");
  }
  const std::string_view body = bytes.substr(0, total - CHECKSUM_BYTES);
  if (crc32(body) != read_u32_at(bytes, total - CHECKSUM_BYTES)) {
    return refuse("damaged: checksum mismatch");
  }

  // The checksum holds, so what follows was written as it stands; it is still checked field by
  // field, since anyone can write a file with a right checksum.
  Reader r(body.substr(FIXED_PREFIX));
  Replay replay;
  std::uint16_t flags = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[10]) |
                                                   (static_cast<unsigned char>(bytes[11]) << 8));
  if (flags != 0)
    return refuse("uses features this build does not know (flags " + std::to_string(flags) + ")");
  std::uint8_t build_length = 0;
  // The order matters: the length is read, then bounded, and only then used to take the text.
  if (!r.u8(build_length) || build_length > REPLAY_MAX_BUILD_LENGTH ||
      !r.text(build_length, replay.build) || !printable(replay.build)) {
    return refuse("damaged: bad build name");
  }
  for (std::uint64_t& word : replay.start) {
    if (!r.little(word)) return refuse("damaged: header cut short");
  }
  if (replay.start == Random::State{}) return refuse("damaged: generator state all zero");
  std::uint8_t result = 0;
  std::uint64_t score = 0;
  std::uint32_t checkpoint_count = 0, run_count = 0;
  std::uint32_t& interval = replay.checkpoint_interval;
  std::uint8_t level_byte = 0, wave_byte = 0;
  // Read in the order encode_replay writes them. A format without a level or wave byte skips that
  // read, and the replay keeps its defaults for those fields.
  if (!r.u8(result) || (version >= REPLAY_FORMAT_WITH_LEVEL && !r.u8(level_byte)) ||
      (version >= REPLAY_FORMAT_PRACTICE && !r.u8(wave_byte)) || !r.little(score) ||
      !r.little(replay.updates) || !r.little(replay.final_hash) || !r.little(interval) ||
      !r.little(checkpoint_count) || !r.little(run_count)) {
    return refuse("damaged: header cut short");
  }
  if (result != static_cast<std::uint8_t>(RunResult::gameover) &&
      result != static_cast<std::uint8_t>(RunResult::victory)) {
    return refuse("damaged: unknown result " + std::to_string(result));
  }
  replay.result = static_cast<RunResult>(result);
  if (version >= REPLAY_FORMAT_WITH_LEVEL) {
    // Format 2 exists for the harder levels' story runs: NORMAL there would give a second form
    // of a run that format 1 already writes. Format 3 is every level's practice.
    const std::optional<Level> level = level_from_number(level_byte);
    if (!level || (version == REPLAY_FORMAT_WITH_LEVEL && *level == Level::normal)) {
      return refuse("damaged: unknown level " + std::to_string(level_byte));
    }
    replay.level = *level;
  }
  if (version >= REPLAY_FORMAT_PRACTICE) {
    if (wave_byte >= STORY_WAVES) {
      return refuse("damaged: start wave " + std::to_string(wave_byte) + " is not in the story");
    }
    replay.practice_wave = wave_byte;
  }
  // Must come before the cast, which would turn a value above INT64_MAX into a negative score.
  if (score > static_cast<std::uint64_t>(INT64_MAX)) return refuse("damaged: negative score");
  replay.score = static_cast<std::int64_t>(score);
  if (replay.updates == 0 || replay.updates > REPLAY_MAX_UPDATES) {
    return refuse("damaged: " + std::to_string(replay.updates) + " updates");
  }
  // The zero test also guards the division below.
  if (interval == 0 || interval > MAX_CHECKPOINT_INTERVAL) {
    return refuse("damaged: checkpoint interval " + std::to_string(interval));
  }
  // One checkpoint for each full interval: 1000 updates at an interval of 300 need exactly 3.
  if (checkpoint_count != replay.updates / interval) return refuse("damaged: checkpoint count");
  // A run covers at least one update, so there cannot be more runs than updates.
  if (run_count == 0 || run_count > replay.updates) return refuse("damaged: input run count");
  // Both lists must fit in what is left before anything is reserved for them.
  if (static_cast<std::uint64_t>(checkpoint_count) * 4 +
          static_cast<std::uint64_t>(run_count) * MIN_RUN_BYTES >
      r.left()) {
    return refuse("damaged: lists longer than the file");
  }
  replay.checkpoints.resize(checkpoint_count);
  // The result can be ignored: the size test above has already found four bytes for each
  // checkpoint.
  for (std::uint32_t& c : replay.checkpoints) r.little(c);
  replay.runs.resize(run_count);
  std::uint64_t covered = 0;
  for (std::size_t i = 0; i < replay.runs.size(); ++i) {
    InputRun& run = replay.runs[i];
    // This can still fail, since that test counted only three bytes a run and a length may take up
    // to five.
    if (!r.little(run.input)) return refuse("damaged: input cut short");
    switch (r.varint(run.length)) {
      case Reader::Varint::ok:
        break;
      case Reader::Varint::cut_short:
        return refuse("damaged: input cut short");
      case Reader::Varint::not_shortest:
        return refuse("damaged: run length not in its shortest form");
      case Reader::Varint::too_large:
        return refuse("damaged: run length beyond 32 bits");
    }
    if (run.length == 0) return refuse("damaged: empty input run");
    // Equal neighbours should have been one run, as push_input makes them; with the shortest-form
    // rule this leaves one encoding for a given input.
    if (i > 0 && replay.runs[i - 1].input == run.input)
      return refuse("damaged: input runs not packed");
    covered += run.length;
    if (covered > replay.updates) return refuse("damaged: more input than updates");
  }
  if (covered != replay.updates) return refuse("damaged: less input than updates");
  if (r.left() != 0) return refuse("damaged: " + std::to_string(r.left()) + " unread bytes");
  ReplayReadResult ok;
  ok.replay = std::move(replay);
  return ok;
}

// Reads only the magic and the version, ten bytes, without looking at size or checksum, so a
// format returned here does not mean that the file decodes.
std::optional<std::uint16_t> replay_file_format(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  unsigned char head[MAGIC.size() + 2];
  std::size_t got = 0;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    // A read may return fewer bytes than asked for or be interrupted by a signal, hence the loop;
    // end of file or an error leaves `got` short, which gives nullopt below.
    while (got < sizeof head) {
      const ssize_t n = ::read(fd, head + got, sizeof head - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  if (got < sizeof head || std::memcmp(head, MAGIC.data(), MAGIC.size()) != 0) return std::nullopt;
  return static_cast<std::uint16_t>(head[8] | (head[9] << 8));
}

ReplayReadResult read_replay_file(const std::filesystem::path& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(std::string("cannot open: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return refuse("not a regular file");
  }
  // Tested before the buffer is allocated, so an oversized file costs no memory.
  if (static_cast<std::uint64_t>(st.st_size) > REPLAY_MAX_FILE_BYTES) {
    ::close(fd);
    return refuse(std::to_string(st.st_size) + " bytes, more than a replay can hold");
  }
  // One byte more than the size, to see a file that grows while it is read.
  std::string bytes(static_cast<std::size_t>(st.st_size) + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close() may change errno.
      const int e = errno;
      ::close(fd);
      return refuse(std::string("cannot read: ") + std::strerror(e));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // The spare byte was filled, so the file grew after fstat. One that shrank goes on with the
  // bytes it had, and decode_replay compares those with the declared size.
  if (got > static_cast<std::size_t>(st.st_size)) return refuse("changed while it was read");
  bytes.resize(got);
  return decode_replay(bytes);
}

}  // namespace vellicor
