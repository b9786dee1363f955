# Writes a C++ source that holds a file's bytes as an array, for a file the game ships inside
# its binary (the title's demo run). Run as a build step:
#   cmake -DINPUT=file -DOUTPUT=out.cpp -DSYMBOL=name -P embed_bytes.cmake
# The source defines `extern const unsigned char SYMBOL[]` and `extern const std::size_t
# SYMBOL_SIZE` in namespace vellicor.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line keeps the file readable and its lines short.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n  " bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
  "// Generated at build time from ${name} by scripts/embed_bytes.cmake: do not edit.\n"
  "#include <cstddef>\n\nnamespace vellicor {\n\n"
  "extern const unsigned char ${SYMBOL}[];\nextern const std::size_t ${SYMBOL}_SIZE;\n"
  "const unsigned char ${SYMBOL}[] = {\n  ${bytes}\n};\n"
  "const std::size_t ${SYMBOL}_SIZE = ${size};\n\n}  // namespace vellicor\n")
# Replaced only when it changed, so an unchanged replay rebuilds nothing.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
