// The physics that every step runs through is built twice, for the baseline
// x86-64 and for AVX2, and the loader picks the build the processor runs at
// start. Both do the same operations in the same order on the same values,
// so that every result keeps its bits: AVX2 brings three-operand forms of the
// same instructions, which spare most of the register copies. No fused
// multiply-add can come in: "fma" is no target here, and the physics is
// compiled with -ffp-contract=off (cmake/CodeGeneration.cmake).
//
// GCC only: Clang 14 ignores the attribute on a function declared before
// without it, and where every declaration has it, a call from another file
// runs the clones' resolver in place of the function. Clang builds the
// baseline alone.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define KELVANE_STEP_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define KELVANE_STEP_CLONES
#endif
