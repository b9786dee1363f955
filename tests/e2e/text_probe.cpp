// Reads a text off a screenshot of the real game without OCR: renders the expected text with the
// game's own fonts and checks that every pixel the glyphs cover fully has the text's colour in
// the screenshot. A different text (another score) covers other pixels and fails the check.
//
// Usage: text_probe IMAGE.ppm FAMILY SIZE BOLD ANCHOR X Y R G B TEXT
//   IMAGE.ppm  binary PPM (P6, maxval 255), e.g. from `convert shot.png ppm:out.ppm`
//   BOLD       0 or 1;  ANCHOR  "tl" (top-left at X,Y) or "c" (centred on X,Y, like the game)
// Prints "matched TOTAL" (fully covered pixels that have the colour, of all fully covered ones).
// Exit status: 0 when all of them match, 1 when any differs, 2 for bad arguments or an image
// that cannot be read.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "draw/canvas.h"
#include "platform/font.h"
#include "support/text_probe.h"

namespace {

struct Image {
  int w = 0;
  int h = 0;
  std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows top to bottom
};

bool read_token(std::istream& in, std::string& out) {
  out.clear();
  char c;
  while (in.get(c)) {
    if (c == '#') {  // comment to the end of the line
      while (in.get(c) && c != '\n') {
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!out.empty()) return true;
      continue;
    }
    out.push_back(c);
  }
  return !out.empty();
}

bool read_ppm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic, w, h, maxval;
  if (!read_token(in, magic) || magic != "P6") return false;
  if (!read_token(in, w) || !read_token(in, h) || !read_token(in, maxval)) return false;
  // read_token consumed the single whitespace byte that ends the header.
  image.w = std::atoi(w.c_str());
  image.h = std::atoi(h.c_str());
  if (image.w <= 0 || image.h <= 0 || image.w > 16384 || image.h > 16384 || maxval != "255") {
    return false;
  }
  image.rgb.resize(static_cast<size_t>(image.w) * image.h * 3);
  in.read(reinterpret_cast<char*>(image.rgb.data()),
          static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<size_t>(in.gcount()) == image.rgb.size();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vellicor;
  if (argc != 12) {
    std::fprintf(stderr, "usage: text_probe IMAGE.ppm FAMILY SIZE BOLD ANCHOR X Y R G B TEXT\n");
    return 2;
  }
  Image image;
  if (!read_ppm(argv[1], image)) {
    std::fprintf(stderr, "text_probe: cannot read %s as a binary PPM\n", argv[1]);
    return 2;
  }
  const std::string anchor = argv[5];
  if (anchor != "tl" && anchor != "c") return 2;
  const Font font = Font::load(argv[2], std::atoi(argv[3]), std::atoi(argv[4]) != 0);
  const Rgb color{std::atoi(argv[8]), std::atoi(argv[9]), std::atoi(argv[10])};
  const auto pixel_at = [&image](int x, int y) -> std::optional<Rgb> {
    if (x < 0 || y < 0 || x >= image.w || y >= image.h) return std::nullopt;
    const unsigned char* p = &image.rgb[(static_cast<size_t>(y) * image.w + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  };
  const testing::TextProbe probe = testing::probe_text(
      pixel_at, font, argv[11], color, std::atoi(argv[6]), std::atoi(argv[7]), anchor == "c");
  std::printf("%d %d\n", probe.matched, probe.total);
  return probe.found() ? 0 : 1;
}
