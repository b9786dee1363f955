# The browser build (VELLICOR_PLATFORM=web), configured through emcmake by scripts/build-web.sh.
# Only the game and its command line are built: the test suite and the benchmarks need the
# desktop's libraries and run natively; the WebAssembly build is checked by running it (node for
# the replays, headless Chromium for the page).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "VELLICOR_PLATFORM=web needs emscripten's toolchain: run scripts/build-web.sh")
endif()
foreach(native_only VELLICOR_TESTS VELLICOR_BENCH VELLICOR_FUZZ VELLICOR_SANITIZE)
  if(${native_only})
    message(FATAL_ERROR "${native_only} is for the native build; configure the web build with it OFF")
  endif()
endforeach()

# The canvas's SSE2 paths compile to WebAssembly SIMD; the AVX2 ones are x86-only and drop out
# by themselves (they are guarded by the processor family, not by the platform). Bulk memory
# makes memcpy and memset one instruction (every browser of the last years has it).
add_compile_options(-msimd128 -msse2 -mbulk-memory)
add_link_options(-mbulk-memory)
# The profile and the replays folder catch what nlohmann/json and std::filesystem throw, so
# exceptions must work. WebAssembly's own exception handling, not emscripten's JavaScript one
# (-fexceptions): that one sends every call that may throw past a destructor through a
# JavaScript trampoline (invoke_*), which V8 cannot inline and which costs a round trip out of
# the module each time; the module is also 7 % smaller. Every browser of the last years and
# node have the instructions.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# nlohmann/json is a header-only library that Debian installs for the host; emscripten's
# toolchain searches its own sysroot only, so the headers are copied into the build and used
# from there (they include the standard library alone).
find_path(VELLICOR_HOST_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT VELLICOR_HOST_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (install nlohmann-json3-dev)")
endif()
file(COPY ${VELLICOR_HOST_NLOHMANN_DIR}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${CMAKE_BINARY_DIR}/web-include)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
enable_testing()

# Debian's emscripten runs its JavaScript optimiser on the PATH's node, which does not look in
# /usr/share/nodejs where Debian keeps acorn: every link is given that folder, so a plain
# `cmake --build build-web` works too.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
