#pragma once
// The MP3 decoders' common start.

#include <mpg123.h>

namespace Platform {

// A quiet mpg123 decoder that answers signed 16-bit PCM at whatever rate and
// channel count a stream has; null when mpg123 cannot make one.
mpg123_handle* NewPcm16Decoder();

} // namespace Platform
