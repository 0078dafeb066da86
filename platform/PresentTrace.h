#pragma once
// A trace of the first frame a program shows, for start-up measurements: when
// the environment variable KOVA_TRACE_FIRST_FRAME is set, the first present
// to a window writes one line, "kova: first frame presented", to standard
// error. Without it, nothing is written.

namespace Platform {

// Called after every present to a window; cheap after the first.
void NoteFramePresented();

} // namespace Platform
