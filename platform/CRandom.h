#pragma once
// The C runtime's simple generator as the Windows runtime has it: 15-bit
// results (0..32767) from one process-wide state. Code that expects `rand`
// calls these instead of glibc's 31-bit rand, so ranges and replays hold.

constexpr int CRAND_MAX = 0x7FFF;

int CRand();
void CSRand(unsigned seed);
