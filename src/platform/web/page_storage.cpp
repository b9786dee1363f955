#include "platform/web/page_storage.h"

#include <emscripten.h>

namespace vellicor::web {

namespace {
// JavaScript inside, which clang-format would break:
// clang-format off
EM_JS(void, js_sync_storage, (), {
  if (Module['vellicorStorage']) Module['vellicorStorage'].sync();
});
// clang-format on
}  // namespace

void sync_page_storage() {
  js_sync_storage();
}

}  // namespace vellicor::web
