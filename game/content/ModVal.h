#pragma once
// Tunable constants: a tuning value of the game code is written as M(value)
// (or M1(value) .. M9(value), the same) so that one search finds every knob.
// Each gives its literal; the first game's live re-reading of them is not
// built.
// todo: the first game's getters, key records and the Alt+R re-read of the marked values

#define M(v) (v)
#define M1(v) (v)
#define M2(v) (v)
#define M3(v) (v)
#define M4(v) (v)
#define M5(v) (v)
#define M6(v) (v)
#define M7(v) (v)
#define M8(v) (v)
#define M9(v) (v)
