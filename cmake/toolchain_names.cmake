# Prints the names a cross toolchain file chooses, NAME=VALUE one a line, for
# the dependency builds that are not CMake projects (scripts/lib/deps-windows.sh):
#   cmake -DTOOLCHAIN=cmake/mingw-w64-x86_64.cmake -P cmake/toolchain_names.cmake
include(${TOOLCHAIN})
foreach(name OSTREL_MINGW_TRIPLET CMAKE_C_COMPILER CMAKE_CXX_COMPILER)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}=${${name}}")
endforeach()
