#include "tools/resgen/MusicWriter.h"

#include "tools/resgen/Canvas.h"
#include "tools/resgen/FileOutput.h"
#include "tools/resgen/SoundArt.h"

#include "platform/Process.h"

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Kova::ResGen {

namespace {

constexpr double Pi = 3.14159265358979323846;

// ---- the module writer ----------------------------------------------------------

class Bytes {
public:
    void U8(int v) { mBytes.push_back(static_cast<std::uint8_t>(v)); }
    void U16(int v)
    {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(std::uint32_t v)
    {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>(v >> 16));
    }
    // Text padded with zeros to the field's width.
    void Text(const std::string& text, std::size_t width)
    {
        for (std::size_t i = 0; i < width; ++i)
            U8(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    }
    void Append(const std::vector<std::uint8_t>& more) { mBytes.insert(mBytes.end(), more.begin(), more.end()); }
    std::vector<std::uint8_t>& Data() { return mBytes; }

private:
    std::vector<std::uint8_t> mBytes;
};

struct Cell {
    int note = 0;       // 1..96 (49 = C-4), 97 key off, 0 none
    int instrument = 0; // 1.., 0 none
    int volume = 0;     // 0x10..0x50 sets the volume, 0 none
    int effect = 0;
    int param = 0;
};

struct Sample {
    std::string name;
    std::vector<std::int8_t> data;
    bool loop = false;
    int volume = 64;
};

constexpr int Channels = 5;
enum Channel { Lead, Bass, Pad, Kick, Hat };

// Waveforms of 32 frames a cycle: at C-4 they sound C4 (8363 / 32 Hz).
Sample Waveform(const std::string& name, int shape)
{
    Sample s;
    s.name = name;
    s.loop = true;
    for (int i = 0; i < 256; ++i) {
        const double t = (i % 32) / 32.0;
        double v = 0;
        switch (shape) {
        case 0: // a soft square: the first odd partials
            for (int h = 1; h <= 7; h += 2)
                v += std::sin(2 * Pi * h * t) / h;
            v *= 0.9;
            break;
        case 1: // triangle
            v = t < 0.5 ? 4 * t - 1 : 3 - 4 * t;
            break;
        default: // sine and its octave
            v = 0.8 * std::sin(2 * Pi * t) + 0.2 * std::sin(4 * Pi * t);
            break;
        }
        s.data.push_back(static_cast<std::int8_t>(std::lround(v * 100)));
    }
    return s;
}

Sample Drum(const std::string& name, bool kick)
{
    Sample s;
    s.name = name;
    Dice dice(kick ? 3 : 5);
    const int frames = kick ? 2400 : 1200;
    double phase = 0;
    for (int i = 0; i < frames; ++i) {
        const double t = i / 8363.0;
        double v;
        if (kick) {
            phase += 2 * Pi * (150 * std::exp(-t * 20) + 45) / 8363.0;
            v = std::sin(phase) * std::exp(-t * 9);
        } else {
            v = (dice.Unit() * 2 - 1) * std::exp(-t * 30);
        }
        s.data.push_back(static_cast<std::int8_t>(std::lround(v * 110)));
    }
    return s;
}

void WriteInstrument(Bytes& out, const Sample& sample)
{
    out.U32(263);
    out.Text(sample.name, 22);
    out.U8(0);
    out.U16(1);
    out.U32(40);
    out.Text("", 96);       // every note plays sample 0
    out.Text("", 48 + 48);  // no envelopes
    out.Text("", 14);
    out.U16(0);             // fadeout
    out.Text("", 22);
    // The sample's header, then its frames as differences.
    const std::uint32_t length = static_cast<std::uint32_t>(sample.data.size());
    out.U32(length);
    out.U32(0);
    out.U32(sample.loop ? length : 0);
    out.U8(sample.volume);
    out.U8(0);
    out.U8(sample.loop ? 1 : 0);
    out.U8(128);
    out.U8(0);
    out.U8(0);
    out.Text(sample.name, 22);
    std::int8_t previous = 0;
    for (const std::int8_t v : sample.data) {
        out.U8(static_cast<std::uint8_t>(static_cast<std::int8_t>(v - previous)));
        previous = v;
    }
}

void WritePattern(Bytes& out, const std::vector<std::array<Cell, Channels>>& rows)
{
    Bytes packed;
    for (const auto& row : rows)
        for (const Cell& cell : row) {
            int mask = 0x80;
            mask |= cell.note ? 1 : 0;
            mask |= cell.instrument ? 2 : 0;
            mask |= cell.volume ? 4 : 0;
            mask |= cell.effect ? 8 : 0;
            mask |= cell.param ? 16 : 0;
            packed.U8(mask);
            if (cell.note)
                packed.U8(cell.note);
            if (cell.instrument)
                packed.U8(cell.instrument);
            if (cell.volume)
                packed.U8(cell.volume);
            if (cell.effect)
                packed.U8(cell.effect);
            if (cell.param)
                packed.U8(cell.param);
        }
    out.U32(9);
    out.U8(0);
    out.U16(static_cast<int>(rows.size()));
    out.U16(static_cast<int>(packed.Data().size()));
    out.Append(packed.Data());
}

// ---- the level songs' music -------------------------------------------------------------

// Chords of the blocks (scale steps from the key), four per section.
constexpr std::array<std::array<int, 4>, 4> Progressions = {{{0, 5, 3, 4}, {0, 3, 4, 4}, {5, 3, 0, 4}, {0, 4, 5, 3}}};
constexpr std::array<int, 7> Major = {0, 2, 4, 5, 7, 9, 11};

int StepToSemitone(int step)
{
    const int octave = step >= 0 ? step / 7 : (step - 6) / 7;
    return octave * 12 + Major[static_cast<std::size_t>(step - octave * 7)];
}

std::vector<std::array<Cell, Channels>> SectionPattern(int song, int section)
{
    std::vector<std::array<Cell, Channels>> rows(SongRows);
    Dice dice(static_cast<std::uint32_t>(song * 31 + section * 7 + 1));
    const int key = 37 + (song * 5) % 12; // C-3 and up: the songs in different keys
    const auto& progression = Progressions[static_cast<std::size_t>((song + section) % 4)];
    // Later sections carry more voices: the board's tension rises as pegs go.
    const bool drums = section >= 1;
    const bool hats = section >= 2;
    const bool busyLead = section >= 3;
    for (int block = 0; block < 4; ++block) {
        const int chord = progression[static_cast<std::size_t>(block)];
        const int base = block * 16;
        // The pad holds the chord's root and the bass walks it.
        rows[static_cast<std::size_t>(base)][Pad] = {key + 12 + StepToSemitone(chord), 3, 0x28, 0, 0};
        for (int beat = 0; beat < 4; ++beat) {
            const int row = base + beat * 4;
            const int steps[4] = {0, 4, 2, 4};
            rows[static_cast<std::size_t>(row)][Bass] = {key + StepToSemitone(chord + steps[beat]), 2, 0x40, 0, 0};
            if (drums && (beat % 2 == 0 || section >= 4))
                rows[static_cast<std::size_t>(row)][Kick] = {49, 4, 0x40, 0, 0};
            if (hats)
                rows[static_cast<std::size_t>(row + 2)][Hat] = {61, 5, beat % 2 ? 0x30 : 0x20, 0, 0};
        }
        // A melody on the chord's notes, denser in the busier sections.
        int step = chord + 7;
        for (int r = 0; r < 16; r += busyLead ? 2 : 4) {
            if (dice.Below(5) == 0)
                continue;
            step += dice.Below(5) - 2;
            step = std::clamp(step, chord + 4, chord + 11);
            rows[static_cast<std::size_t>(base + r)][Lead] = {key + 12 + StepToSemitone(step), 1, 0x38, 0, 0};
        }
        rows[static_cast<std::size_t>(base + 15)][Lead] = {97, 0, 0, 0, 0};
    }
    // The section loops on itself until the game moves on.
    rows[SongRows - 1][Hat].effect = 0x0B;
    rows[SongRows - 1][Hat].param = section;
    return rows;
}

// ---- the menu tracks ------------------------------------------------------------------------

struct TrackStyle {
    double seconds;
    double beat;     // seconds a beat
    int key;         // semitones above A 220
    bool minor;
    double decay;    // of the notes
    bool melody;
};

constexpr std::array<TrackStyle, 6> TrackStyles = {{
    {9.6, 0.3, 3, false, 5, true},    // 0 the fever song: bright and quick
    {12.8, 0.4, 0, false, 3, true},   // 1 opening
    {16.0, 1.0, 5, true, 0.8, false}, // 2 ambient: slow pads
    {12.8, 0.5, 7, false, 2, false},  // 3 menu
    {12.8, 0.5, 2, true, 1.5, true},  // 4 progress
    {16.0, 0.5, 0, false, 2, true},   // 5 credits
}};

// Track numbers of the menu tracks, in the paths' order.
const std::array<std::string, 6> TrackFiles = {"finale.ogg",  "opening.ogg", "Menu_Amb_2.ogg",
                                               "menu.ogg",    "progress.ogg", "credits.ogg"};

// The encoder's exit status; -1 when it did not start or did not end normally.
int RunEncoder(const std::vector<std::string>& arguments)
{
    const int child = Platform::SpawnProgram(arguments);
    if (child < 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

std::vector<std::string> LevelSongPaths()
{
    static const std::array<const char*, LevelSongCount> names = {"dawn",   "harbour", "lanterns", "mill",   "garden",
                                                                   "ferry", "tide",    "loft",     "storm", "light"};
    std::vector<std::string> paths;
    for (int i = 0; i < LevelSongCount; ++i) {
        char prefix[16]; // room for any int, though the numbers stay two-digit
        std::snprintf(prefix, sizeof prefix, "%02d_", i + 1);
        paths.push_back(std::string("music/") + prefix + names[static_cast<std::size_t>(i)] + ".xm");
    }
    return paths;
}

std::vector<std::string> MenuTrackPaths()
{
    std::vector<std::string> paths;
    for (const std::string& file : TrackFiles)
        paths.push_back("music/" + file);
    return paths;
}

std::vector<std::uint8_t> LevelSong(int index)
{
    Bytes out;
    out.Text("Extended Module: ", 17);
    out.Text("Brisko song " + std::to_string(index + 1), 20);
    out.U8(0x1A);
    out.Text("resgen", 20);
    out.U16(0x0104);
    out.U32(276);
    out.U16(SongOrders);
    out.U16(0); // restart
    out.U16(Channels);
    out.U16(SongOrders); // one pattern an order
    out.U16(5);          // instruments
    out.U16(1);          // linear frequencies
    out.U16(6);          // ticks a row
    out.U16(120 + index * 4);
    for (int i = 0; i < 256; ++i)
        out.U8(i < SongOrders ? i : 0);
    for (int section = 0; section < SongOrders; ++section)
        WritePattern(out, SectionPattern(index, section));
    WriteInstrument(out, Waveform("lead", 0));
    WriteInstrument(out, Waveform("bass", 1));
    WriteInstrument(out, Waveform("pad", 2));
    WriteInstrument(out, Drum("kick", true));
    WriteInstrument(out, Drum("hat", false));
    return std::move(out.Data());
}

std::vector<std::int16_t> MenuTrackSamples(int track)
{
    const TrackStyle& style = TrackStyles[static_cast<std::size_t>(track)];
    std::vector<double> out(static_cast<std::size_t>(style.seconds * SoundRate), 0.0);
    const double root = 220 * std::pow(2.0, style.key / 12.0);
    const auto pitch = [&](int step, int octave) {
        static constexpr std::array<int, 7> minor = {0, 2, 3, 5, 7, 8, 10};
        const int o = step >= 0 ? step / 7 : (step - 6) / 7;
        const int semis = (style.minor ? minor : Major)[static_cast<std::size_t>(step - o * 7)] + 12 * (o + octave);
        return root * std::pow(2.0, semis / 12.0);
    };
    Dice dice(static_cast<std::uint32_t>(track + 100));
    const int beats = static_cast<int>(style.seconds / style.beat);
    const std::array<int, 4> chords = {0, 5, 3, 4};
    const int beatsPerChord = std::max(1, beats / 8);
    for (int beat = 0; beat < beats; ++beat) {
        const double at = beat * style.beat;
        const int chord = chords[static_cast<std::size_t>(beat / beatsPerChord % 4)];
        // Notes end before the track does, so that its loop joins cleanly.
        const double room = style.seconds - at - 0.05;
        if (beat % beatsPerChord == 0)
            for (const int step : {0, 2, 4})
                Note(out, at, pitch(chord + step, 0), std::min(style.beat * beatsPerChord, room), 0.18,
                     style.decay * 0.5, {{1, 1}, {2, 0.25}});
        Note(out, at, pitch(chord, -1), std::min(style.beat, room), 0.3, style.decay, {{1, 1}, {2, 0.4}, {3, 0.1}});
        if (style.melody && dice.Below(4) != 0)
            Note(out, at, pitch(chord + 4 + dice.Below(5), 1), std::min(style.beat * 1.5, room), 0.22,
                 style.decay * 1.5, {{1, 1}, {2, 0.2}, {3, 0.1}});
    }
    double peak = 1e-9;
    for (const double v : out)
        peak = std::max(peak, std::fabs(v));
    std::vector<std::int16_t> samples(out.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(out[i] / peak * 0.7 * 32767));
    return samples;
}

std::vector<std::uint8_t> EncodeOgg(const std::vector<std::int16_t>& samples, int rate, int serial)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-resgen-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("no temporary folder for the encoder");
    const std::string wav = pattern + "/track.wav";
    const std::string ogg = pattern + "/track.ogg";
    const std::vector<std::uint8_t> wavBytes = WavBytes(samples, rate);
    std::string error;
    std::vector<std::uint8_t> bytes;
    const bool written = WriteFileBytes(wav, wavBytes.data(), wavBytes.size(), error);
    const int status = written ? RunEncoder({"oggenc", "-Q", "-q", "2", "-s", std::to_string(serial), "-o", ogg, wav})
                               : -1;
    const bool read = status == 0 && ReadFileBytes(ogg, bytes);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    if (!read)
        throw std::runtime_error("oggenc (vorbis-tools) could not encode a menu track");
    return bytes;
}

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> MusicFiles()
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    const std::vector<std::string> songs = LevelSongPaths();
    for (int i = 0; i < LevelSongCount; ++i)
        files.emplace_back(songs[static_cast<std::size_t>(i)], LevelSong(i));
    const std::vector<std::string> tracks = MenuTrackPaths();
    for (int track = 0; track < 6; ++track)
        files.emplace_back(tracks[static_cast<std::size_t>(track)],
                           EncodeOgg(MenuTrackSamples(track), SoundRate, 1000 + track));
    return files;
}

} // namespace Kova::ResGen
