#include "platform/window.h"

namespace vellicor {

namespace platform {
void request_audio_format() {}
bool init() { return true; }
void shutdown() {}
std::vector<InputEvent> fetch_events() { return {}; }
}  // namespace platform

struct Window::Impl {};
Window::Window(int, int, const std::string&) {}
Window::~Window() = default;
bool Window::usable() const { return false; }
void Window::set_caption(const std::string&) {}
void Window::present(const Canvas&) {}

}  // namespace vellicor
