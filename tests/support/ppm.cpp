/*
 * Saves a canvas as a short text header followed by its pixels, packed row by row at three bytes
 * each.
 */
#include "support/ppm.h"

#include <cstddef>
#include <cstdio>
#include <vector>

namespace vellicor::testing {

bool write_ppm(const Canvas& canvas, const std::filesystem::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fprintf(f, "P6\n%d %d\n255\n", canvas.width(), canvas.height()) > 0;
  std::vector<unsigned char> row(static_cast<std::size_t>(canvas.width()) * 3);
  for (int y = 0; ok && y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const Rgba p = canvas.get(x, y);
      row[static_cast<std::size_t>(x) * 3] = static_cast<unsigned char>(p.r);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<unsigned char>(p.g);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<unsigned char>(p.b);
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // Closing comes first in the condition so that it happens even after a failed write. Its result
  // counts too, since buffered bytes may not reach the disk until then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vellicor::testing
