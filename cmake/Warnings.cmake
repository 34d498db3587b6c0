# Warnings for every target of the project; errors when CORVANTA_WERROR is on.
add_library(corvanta_warnings INTERFACE)
target_compile_options(corvanta_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wcast-qual
    -Wold-style-cast -Wdouble-promotion -Wformat=2)
if(CORVANTA_WERROR)
    target_compile_options(corvanta_warnings INTERFACE -Werror)
endif()

if(CORVANTA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
