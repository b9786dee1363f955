#include "platform/font.h"

namespace vellicor {

struct Font::Impl {};
Font::Font() = default;
Font Font::load(const std::string&, int, bool) { return Font(); }
bool Font::usable() const { return false; }
TextSize Font::measure(const std::string&) const { return {}; }
void draw_text(Canvas&, const Font&, const std::string&, Rgb, int, int) {}
void draw_text_centered(Canvas&, const Font&, const std::string&, Rgb, double, double) {}

}  // namespace vellicor
