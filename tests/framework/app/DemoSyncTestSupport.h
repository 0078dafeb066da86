#pragma once
// An application whose demo-synchronised values stay in memory: what a
// recording writes is kept in order, what a playback reads is taken from a
// queue (nothing queued leaves the value as it was).

#include "framework/app/KovaAppBase.h"
#include "framework/resources/Buffer.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace Kova::AppTest {

using Bytes = std::vector<std::uint8_t>;

class MemoryDemoApp : public KovaAppBase {
public:
    std::vector<Bytes> recorded;
    std::deque<Bytes> replay;

    void DemoSyncBuffer(Buffer& buffer) override
    {
        if (demo.playingDemo) {
            if (replay.empty())
                return;
            buffer.Clear();
            buffer.SetData(replay.front().data(), replay.front().size());
            replay.pop_front();
        } else if (demo.recordingDemo) {
            recorded.emplace_back(buffer.GetData(), buffer.GetData() + buffer.GetDataLength());
        }
    }
};

// The stream forms of one synchronised value.
inline Bytes BoolBytes(bool value) { return Bytes{static_cast<std::uint8_t>(value ? 1 : 0)}; }

inline Bytes IntBytes(int value)
{
    const auto word = static_cast<std::uint32_t>(value);
    return Bytes{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                 static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

inline Bytes StringBytes(const std::string& text)
{
    // Room for the text first: growing the vector inside insert trips a false overread warning at -O3.
    Bytes bytes;
    bytes.reserve(2 + text.size());
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

} // namespace Kova::AppTest
