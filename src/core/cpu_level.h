// What the processor adds to the x86-64-v2 vector set the game is built for.
// The hot loops built in more than one encoding pick theirs from it when the
// program starts; each form does the same operations on the same operands, so
// every form gives the same bits.
// Entry points: cpu_vector_level.
#pragma once

// 2: AVX-512 (F, VL and BW), 1: AVX, 0: neither (or not an x86-64 build).
int cpu_vector_level();
