# Warnings for every target of the project; errors when CORVANTA_WERROR is on.
add_library(corvanta_warnings INTERFACE)
target_compile_options(corvanta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual
    -Wold-style-cast -Wdouble-promotion -Wformat=2)
# GCC 12 at -O3 takes its own library's `"text" + std::string` for an
# overlapping copy (-Wrestrict) wherever the program builds a message that
# way; the warning says nothing about the program there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(corvanta_warnings INTERFACE -Wno-restrict)
endif()
if(CORVANTA_WERROR)
    target_compile_options(corvanta_warnings INTERFACE -Werror)
endif()
