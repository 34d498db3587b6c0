# Every option that changes the code the compiler makes, each explained once;
# the build type brings its own (-O2 -g, -O3). docs/performance.md says what
# each option kept for speed gains and how to measure it again.

# No multiply and add fused into one rounding, in any target: GCC fuses
# wherever the processor it builds for has the instruction, Clang within an
# expression. With it off, GCC and Clang builds for any processor give the
# missions' outputs bit for bit.
add_compile_options(-ffp-contract=off)

# Link-time optimisation in the optimised build: the frame's steps live in
# files of their own (kelvane/run/input, observe, modules, bodies), and the
# link inlines them into the frame again. Other builds keep the plain link,
# which the sanitizers and the debugger read more easily.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
endif()

# corvanta_physics_options(TARGET), for the host program, whose physics
# every step runs through:
# - the maths functions leave errno alone, as nothing there reads it: a
#   square root is the instruction alone, without a test of its argument
#   and a library call beside it for a negative one;
# - vectors of two doubles, not four, in the physics' AVX2 build
#   (kelvane/physics/Clones.h): its three-number vectors in fours cost more
#   shuffling than they spare.
function(corvanta_physics_options target)
    target_compile_options(${target} PRIVATE -fno-math-errno -mprefer-vector-width=128)
endfunction()

# AddressSanitizer and UndefinedBehaviorSanitizer in every target; the first
# fault stops the program.
if(CORVANTA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
