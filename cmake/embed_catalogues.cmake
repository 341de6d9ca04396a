# cmake -DOUTPUT=file.cpp -DCATALOGUES="domain:language:file.mo;..." -P this
# Writes the catalogues as byte arrays and a table of them.
set(arrays "")
set(table "")
set(index 0)
foreach(entry ${CATALOGUES})
    string(REGEX MATCH "^([^:]*):([^:]*):(.*)$" unused "${entry}")
    set(domain "${CMAKE_MATCH_1}")
    set(language "${CMAKE_MATCH_2}")
    set(file "${CMAKE_MATCH_3}")
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "const unsigned char kData${index}[] = {\n${bytes}\n};\n")
    string(APPEND table "    {\"${domain}\", \"${language}\", kData${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Generated from the compiled catalogues; do not edit.
#include \"app/embedded_catalogues.h\"

namespace {
${arrays}}  // namespace

const EmbeddedCatalogue kEmbeddedCatalogues[] = {
${table}};
const size_t kEmbeddedCatalogueCount = ${index};
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
