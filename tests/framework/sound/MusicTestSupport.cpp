#include "tests/framework/sound/MusicTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace KovaTest {

namespace {

constexpr int Channels = 4;
constexpr int PatternRows = 64;
constexpr int ToneWords = 16;
constexpr int MiddleCPeriod = 428;

void PutBig16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// One cell: sample, period and effect.
void PutCell(std::uint8_t* cell, int sample, int period, int effect, int parameter)
{
    cell[0] = static_cast<std::uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F));
    cell[1] = static_cast<std::uint8_t>(period);
    cell[2] = static_cast<std::uint8_t>(((sample & 0x0F) << 4) | effect);
    cell[3] = static_cast<std::uint8_t>(parameter);
}

int Peak(const std::vector<std::int16_t>& frames, std::size_t side)
{
    int peak = 0;
    for (std::size_t i = side; i < frames.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
    return peak;
}

} // namespace

Bytes TinyModule(int orders, int rows)
{
    Bytes file(20, 0);
    std::memcpy(file.data(), "tiny", 4);
    for (int sample = 1; sample <= 31; ++sample) {
        Bytes header(22, 0);
        const bool tone = sample == 1;
        PutBig16(header, tone ? ToneWords : 0);
        header.push_back(0);               // finetune
        header.push_back(tone ? 64 : 0);   // volume
        PutBig16(header, 0);               // loop start
        PutBig16(header, tone ? ToneWords : 1); // loop length: the whole tone
        file.insert(file.end(), header.begin(), header.end());
    }
    file.push_back(static_cast<std::uint8_t>(orders));
    file.push_back(0); // the song restarts at order 0
    for (int order = 0; order < 128; ++order)
        file.push_back(static_cast<std::uint8_t>(order < orders ? order : 0));
    file.insert(file.end(), {'M', '.', 'K', '.'});
    for (int pattern = 0; pattern < orders; ++pattern) {
        Bytes cells(PatternRows * Channels * 4, 0);
        PutCell(&cells[0], 1, MiddleCPeriod, 0, 0);
        // Speed 1 at the default 125 BPM: 20 ms a row.
        PutCell(&cells[4], 0, 0, 0xF, 1);
        if (rows < PatternRows)
            PutCell(&cells[((rows - 1) * Channels + 2) * 4], 0, 0, 0xD, 0);
        file.insert(file.end(), cells.begin(), cells.end());
    }
    for (int i = 0; i < ToneWords * 2; ++i)
        file.push_back(static_cast<std::uint8_t>(i < ToneWords ? 96 : -96));
    return file;
}

Bytes OggSampleModule(const Bytes& ogg, std::uint32_t pcmBytes)
{
    const auto put16 = [](Bytes& out, unsigned value) {
        out.push_back(static_cast<std::uint8_t>(value));
        out.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    const auto put32 = [&](Bytes& out, std::uint32_t value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    const auto text = [](Bytes& out, const char* value, std::size_t width) {
        const std::size_t length = std::strlen(value);
        out.insert(out.end(), value, value + length);
        out.insert(out.end(), width - length, 0);
    };

    Bytes file;
    text(file, "Extended Module: ", 17);
    text(file, "ogg sample", 20);
    file.push_back(0x1A);
    text(file, "kova tests", 20);
    put16(file, 0x0104);
    Bytes header;
    // Song length 1, restart 0, 2 channels, 1 pattern, 1 instrument, linear
    // frequencies off, speed 6, 125 BPM, then the order table.
    for (unsigned value : {1u, 0u, 2u, 1u, 1u, 0u, 6u, 125u})
        put16(header, value);
    header.insert(header.end(), 256, 0);
    put32(file, static_cast<std::uint32_t>(header.size() + 4));
    file.insert(file.end(), header.begin(), header.end());

    // One pattern: C-4 with instrument 1 on the first row, every other cell empty.
    constexpr unsigned Rows = 64;
    Bytes cells = {49, 1, 0, 0, 0};
    cells.insert(cells.end(), Rows * 2 - 1, 0x80);
    put32(file, 9);
    file.push_back(0);
    put16(file, Rows);
    put16(file, static_cast<unsigned>(cells.size()));
    file.insert(file.end(), cells.begin(), cells.end());

    Bytes instrument;
    text(instrument, "tone", 22);
    instrument.push_back(0);
    put16(instrument, 1);
    put32(instrument, 40);                     // sample header size
    instrument.insert(instrument.end(), 96 + 48 + 48 + 14, 0); // key map, envelopes, their settings
    put16(instrument, 0);                      // fade-out
    instrument.insert(instrument.end(), 22, 0);
    put32(file, static_cast<std::uint32_t>(instrument.size() + 4));
    file.insert(file.end(), instrument.begin(), instrument.end());

    // An Ogg sample: the decoded length, then the Ogg file, as its data.
    Bytes data;
    put32(data, pcmBytes);
    data.insert(data.end(), ogg.begin(), ogg.end());
    put32(file, static_cast<std::uint32_t>(data.size()));
    put32(file, 0); // loop start
    put32(file, 0); // loop length
    file.push_back(64);   // volume
    file.push_back(0);    // finetune
    file.push_back(0x10); // 16-bit, no loop
    file.push_back(128);  // panning
    file.push_back(0);    // relative note
    file.push_back(0);
    text(file, "tone", 22);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

int PeakLeft(const std::vector<std::int16_t>& frames)
{
    return Peak(frames, 0);
}

int PeakRight(const std::vector<std::int16_t>& frames)
{
    return Peak(frames, 1);
}

} // namespace KovaTest
