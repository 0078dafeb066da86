#include "tools/resgen/SoundArt.h"

#include "tools/resgen/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace Kova::ResGen {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double Rate = SoundRate;

using Buffer = std::vector<double>;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Frames(double seconds)
{
    return static_cast<std::size_t>(seconds * Rate);
}

double Semitones(double base, double steps)
{
    return base * std::pow(2.0, steps / 12.0);
}

} // namespace

void Note(Buffer& out, double start, double hertz, double seconds, double level, double decay,
          const std::vector<std::pair<double, double>>& partials)
{
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0);
    const double attack = 0.004 * Rate;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / Rate;
        double v = 0;
        for (const auto& [ratio, amount] : partials)
            v += amount * std::sin(2 * Pi * hertz * ratio * t);
        const double envelope = std::min(1.0, i / attack) * std::exp(-t * decay) *
                                std::min(1.0, (count - i) / (0.01 * Rate));
        out[first + i] += level * v * envelope;
    }
}

namespace {

// A sine whose pitch glides from one frequency to another.
void Glide(Buffer& out, double start, double from, double to, double seconds, double level, bool vibrato = false)
{
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / static_cast<double>(count);
        double hertz = from * std::pow(to / from, t);
        if (vibrato)
            hertz *= 1 + 0.02 * std::sin(2 * Pi * 7 * i / Rate);
        phase += 2 * Pi * hertz / Rate;
        const double envelope = std::min(1.0, i / (0.01 * Rate)) * std::min(1.0, (count - i) / (0.04 * Rate));
        out[first + i] += level * (std::sin(phase) + 0.3 * std::sin(2 * phase)) * envelope;
    }
}

// Noise through a low pass whose corner moves from one value to another
// (0..1 of the band), shaped by an attack and a decay.
void ShapedNoise(Buffer& out, double start, double seconds, double level, double cornerFrom, double cornerTo,
                 double attack, double decay, std::uint32_t seed)
{
    const std::size_t first = Frames(start);
    const std::size_t count = Frames(seconds);
    if (out.size() < first + count)
        out.resize(first + count, 0);
    Dice dice(seed);
    double low = 0, low2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / static_cast<double>(count);
        const double corner = cornerFrom + (cornerTo - cornerFrom) * t;
        low += corner * (dice.Unit() * 2 - 1 - low);
        low2 += corner * (low - low2);
        const double seconds0 = i / Rate;
        const double envelope = std::min(1.0, seconds0 / std::max(attack, 1e-4)) * std::exp(-seconds0 * decay) *
                                std::min(1.0, (count - i) / (0.01 * Rate));
        out[first + i] += level * low2 * envelope * 3;
    }
}

// A woosh: band noise swelling and fading, its colour rising or falling.
void Woosh(Buffer& out, double seconds, bool rising, std::uint32_t seed)
{
    const std::size_t count = Frames(seconds);
    out.resize(std::max(out.size(), count), 0);
    Dice dice(seed);
    double low = 0, low2 = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / static_cast<double>(count);
        const double corner = rising ? 0.02 + 0.25 * t : 0.27 - 0.25 * t;
        low += corner * (dice.Unit() * 2 - 1 - low);
        low2 += corner * (low - low2);
        out[i] += std::sin(Pi * t) * std::sin(Pi * t) * (low - low2) * 4;
    }
}

void Applause(Buffer& out, double seconds, std::uint32_t seed)
{
    Dice dice(seed);
    const int claps = static_cast<int>(seconds * 120);
    for (int k = 0; k < claps; ++k) {
        const double at = dice.Unit() * (seconds - 0.05);
        ShapedNoise(out, at, 0.05, 0.25 + 0.2 * dice.Unit(), 0.5, 0.3, 0.001, 80, dice.Next());
    }
    // Swelling in and dying away.
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = i / static_cast<double>(out.size());
        out[i] *= std::min(1.0, t * 8) * std::min(1.0, (1 - t) * 3);
    }
}

// A loop of `seconds` whose end meets its start: every partial makes whole
// cycles and the noise is filtered round the ring.
Buffer Loop(double seconds, bool lightning)
{
    const std::size_t count = Frames(seconds);
    Buffer out(count, 0);
    const auto cycles = [&](double hertz) { return std::round(hertz * seconds) / seconds; };
    Dice dice(lightning ? 41 : 43);
    Buffer noise(count);
    for (double& n : noise)
        n = dice.Unit() * 2 - 1;
    const double corner = lightning ? 0.5 : 0.08;
    double low = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < count; ++i) {
            low += corner * (noise[i] - low);
            if (pass == 1)
                out[i] += low * (lightning ? 0.35 : 0.9);
        }
    for (std::size_t i = 0; i < count; ++i) {
        const double t = i / Rate;
        if (lightning) {
            const double buzz = cycles(110);
            double v = 0;
            for (int h = 1; h <= 6; ++h)
                v += std::sin(2 * Pi * buzz * h * t) / h;
            out[i] += 0.3 * v * (0.7 + 0.3 * std::sin(2 * Pi * cycles(6) * t));
        } else {
            out[i] += 0.3 * std::sin(2 * Pi * cycles(55) * t) * (0.8 + 0.2 * std::sin(2 * Pi * cycles(3) * t));
        }
    }
    return out;
}

const std::map<std::string, SoundKind>& Kinds()
{
    static const std::map<std::string, SoundKind> kinds = {
        {"PEGHIT", SoundKind::Tone}, {"PEGHIT_LOW", SoundKind::Tone}, {"PEGHIT2", SoundKind::Tone},
        {"PEGHIT3", SoundKind::Tone}, {"PEGPOP", SoundKind::Tone}, {"PEGSPARK", SoundKind::Chime},
        {"TING", SoundKind::Chime}, {"DING", SoundKind::Chime}, {"BUCKETHIT", SoundKind::Tone},
        {"FEVERHIT", SoundKind::Chime}, {"TONELO", SoundKind::Tone}, {"TONE", SoundKind::Tone},
        {"TONEHI", SoundKind::Tone}, {"TONESUPERHI", SoundKind::Tone}, {"MOUSEOVER", SoundKind::Tone},
        {"MOONLIGHT", SoundKind::Chime}, {"GONG", SoundKind::Chime}, {"FIREWORKPOP", SoundKind::Noise},
        {"BUTTON1", SoundKind::Click}, {"BUTTON2", SoundKind::Click}, {"DIALOG_MOVE", SoundKind::Click},
        {"TYPING", SoundKind::Click}, {"STAMP", SoundKind::Click}, {"FLIP", SoundKind::Click},
        {"COINSPIN", SoundKind::Click}, {"SCORECOUNTER", SoundKind::Click}, {"CANNONCOCK", SoundKind::Click},
        {"FLIPPERUP", SoundKind::Click}, {"FLIPPERDOWN", SoundKind::Click}, {"FLIPPERBOUNCE", SoundKind::Click},
        {"CREDITS_SPOTLIGHT_ON", SoundKind::Click}, {"SPEECH_BUBBLE_POPUP", SoundKind::Chirp},
        {"EXTRABALL", SoundKind::Chirp}, {"EXTRABALL2", SoundKind::Chirp}, {"EXTRABALL3", SoundKind::Chirp},
        {"FREEBALL", SoundKind::Chirp}, {"MULTIBALL", SoundKind::Chirp}, {"SKILLSHOT", SoundKind::Chirp},
        {"POINTBOOST", SoundKind::Chirp}, {"AWARD", SoundKind::Chirp}, {"RAINBOW", SoundKind::Chirp},
        {"POWERUP", SoundKind::Chirp}, {"SPOOKYBALL2", SoundKind::Chirp}, {"SPOOKYBALL3", SoundKind::Chirp},
        {"SPOOKYBALL4", SoundKind::Chirp}, {"SLOWMO", SoundKind::Chirp}, {"STAGE_DREAMY_IN", SoundKind::Chirp},
        {"STAGE_DREAMY_OUT", SoundKind::Chirp}, {"FAIRY_POP", SoundKind::Chirp}, {"ADD_BALL", SoundKind::Chirp},
        {"BUBBLES", SoundKind::Chirp}, {"WHISTLE", SoundKind::Chirp}, {"LOGO_BUZZ_ON", SoundKind::Chirp},
        {"EXPLODE", SoundKind::Noise}, {"CANNONSHOT", SoundKind::Noise}, {"FIREBALLSHOT", SoundKind::Noise},
        {"FIREBALLBOUNCE", SoundKind::Noise}, {"FIREWORKS1", SoundKind::Noise}, {"FIREWORKS2", SoundKind::Noise},
        {"LIGHTNING_START", SoundKind::Noise}, {"POWERUP_LIGHTNING_HIT", SoundKind::Noise},
        {"CYMBAL", SoundKind::Noise}, {"RICHOCHET", SoundKind::Noise}, {"WOOSH", SoundKind::Woosh},
        {"TEXT_WOOSH", SoundKind::Woosh}, {"BOARD_LEVEL_TITLE_WOOSH", SoundKind::Woosh},
        {"BOARD_LEVEL_TITLE_WOOSH_OUT", SoundKind::Woosh}, {"TROPHY_PHOTO_IN", SoundKind::Woosh},
        {"TROPHY_CURTAINS", SoundKind::Woosh}, {"SIGH", SoundKind::Woosh}, {"AAH", SoundKind::Woosh},
        {"APPLAUSE", SoundKind::Applause}, {"APPLAUSE_LONG", SoundKind::Applause}, {"DRUMROLL", SoundKind::Applause},
        {"LEVELWON", SoundKind::Tune}, {"LEVELDONE", SoundKind::Tune}, {"LEVELLOST", SoundKind::Tune},
        {"FANFARE", SoundKind::Tune}, {"TROPHY_WIN_INTRO", SoundKind::Tune}, {"MISS", SoundKind::Tune},
        {"PENALTY", SoundKind::Tune}, {"COINSPIN_NO", SoundKind::Tune}, {"FIREBALLLOOP", SoundKind::Loop},
        {"LIGHTNING_LOOP", SoundKind::Loop},
    };
    return kinds;
}

std::uint32_t Seed(const std::string& name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return hash;
}

// The power sounds by character, in order: a chirp each, a step higher.
int PowerIndex(const std::string& name)
{
    static const char* const powers[] = {"GUIDE", "MULTIBALL", "PYRAMID", "SPACEBLAST", "FLIPPERS", "SPOOKYBALL",
                                         "FLOWERPOWER", "LUCKYSPIN", "FIREBALL", "ZEN", "LIGHTNING"};
    for (int i = 0; i < 11; ++i)
        if (name == std::string("POWERUP_") + powers[i])
            return i;
    return -1;
}

Buffer Make(const std::string& name)
{
    Buffer out;
    const std::uint32_t seed = Seed(name);
    const std::vector<std::pair<double, double>> bell = {{1, 1}, {2.01, 0.4}, {3.02, 0.2}, {4.1, 0.1}};
    const std::vector<std::pair<double, double>> wood = {{1, 1}, {2.7, 0.3}};
    if (const int power = PowerIndex(name); power >= 0) {
        const double base = Semitones(440, power);
        Glide(out, 0, base, base * 2, 0.25, 0.5, power % 2 == 1);
        Note(out, 0.22, base * 2, 0.35, 0.4, 8, bell);
        return out;
    }
    if (name == "MOUSEOVER") {
        // A clean note: the menu tune plays it up to an octave higher.
        Note(out, 0, 659.25, 0.25, 0.7, 14, {{1, 1}, {2, 0.08}});
        return out;
    }
    if (StartsWith(name, "PEGHIT") || name == "PEGPOP" || name == "BUCKETHIT") {
        const double base = name == "PEGHIT_LOW" ? 392 : name == "PEGHIT2" ? 587 : name == "PEGHIT3" ? 698
                            : name == "PEGPOP" ? 880 : name == "BUCKETHIT" ? 196 : 523.25;
        Note(out, 0, base, 0.3, 0.8, 16, wood);
        return out;
    }
    if (StartsWith(name, "TONE")) {
        const double base = name == "TONELO" ? 330 : name == "TONE" ? 440 : name == "TONEHI" ? 660 : 990;
        Note(out, 0, base, 0.4, 0.7, 6, {{1, 1}, {2, 0.2}});
        return out;
    }
    switch (SoundKindOf(name)) {
    case SoundKind::Chime:
        if (name == "GONG") {
            Note(out, 0, 110, 2.0, 0.6, 1.5, {{1, 1}, {2.4, 0.5}, {3.9, 0.3}, {5.3, 0.2}});
        } else if (name == "MOONLIGHT") {
            for (int k = 0; k < 4; ++k)
                Note(out, k * 0.18, Semitones(523.25, std::array<int, 4>{0, 4, 7, 12}[static_cast<std::size_t>(k)]),
                     1.0, 0.35, 3, bell);
        } else {
            const double base = name == "TING" ? 1568 : name == "DING" ? 1047 : name == "FEVERHIT" ? 784 : 1319;
            Note(out, 0, base, 0.6, 0.6, 7, bell);
        }
        break;
    case SoundKind::Click:
        if (name == "SCORECOUNTER" || name == "TYPING" || name == "COINSPIN") {
            for (int k = 0; k < (name == "COINSPIN" ? 10 : 4); ++k)
                Note(out, k * 0.06, name == "TYPING" ? 1800 : 2200 - k * 60.0, 0.03, 0.5, 60, wood);
        } else {
            const double base = name == "BUTTON2" ? 900 : name == "STAMP" || name == "CREDITS_SPOTLIGHT_ON" ? 150
                                : StartsWith(name, "FLIPPER") ? 300 : 1200;
            Note(out, 0, base, 0.08, 0.7, 50, wood);
            ShapedNoise(out, 0, 0.05, 0.4, 0.6, 0.2, 0.0005, 90, seed);
        }
        break;
    case SoundKind::Chirp: {
        const double base = 300 + seed % 600;
        const bool down = name == "STAGE_DREAMY_OUT" || name == "SLOWMO" || name == "SPOOKYBALL4";
        const double seconds = name == "SLOWMO" || StartsWith(name, "STAGE_DREAMY") ? 0.8 : 0.3;
        if (name == "BUBBLES") {
            Dice dice(seed);
            for (int k = 0; k < 8; ++k)
                Glide(out, k * 0.07, 300 + dice.Below(400), 900 + dice.Below(600), 0.06, 0.4);
        } else {
            Glide(out, 0, down ? base * 2 : base, down ? base / 2 : base * 2.5, seconds, 0.6,
                  StartsWith(name, "SPOOKY") || StartsWith(name, "STAGE_DREAMY"));
            if (StartsWith(name, "EXTRABALL") || name == "FREEBALL" || name == "AWARD")
                Note(out, seconds * 0.8, base * 3, 0.4, 0.35, 8, bell);
        }
        break;
    }
    case SoundKind::Noise: {
        const bool big = name == "EXPLODE" || StartsWith(name, "FIREWORKS") || name == "CANNONSHOT";
        const double seconds = big ? 1.2 : name == "CYMBAL" ? 1.0 : 0.4;
        ShapedNoise(out, 0, seconds, big ? 3.0 : 1.5, big ? 0.25 : 0.6, big ? 0.02 : 0.3, 0.002, big ? 3.5 : 9, seed);
        if (big)
            Glide(out, 0, 90, 40, 0.5, 0.25);
        if (name == "RICHOCHET")
            Glide(out, 0, 2400, 900, 0.35, 0.35);
        break;
    }
    case SoundKind::Woosh:
        Woosh(out, name == "SIGH" || name == "AAH" ? 0.9 : 0.5, !Has(name, "OUT") && name != "SIGH", seed);
        if (name == "AAH")
            Glide(out, 0, 330, 300, 0.9, 0.3, true);
        break;
    case SoundKind::Applause:
        if (name == "DRUMROLL") {
            for (int k = 0; k < 60; ++k)
                ShapedNoise(out, k * 0.033, 0.04, 0.3 + 0.005 * k, 0.3, 0.2, 0.001, 60, seed + static_cast<std::uint32_t>(k));
        } else {
            Applause(out, name == "APPLAUSE_LONG" ? 3.0 : 1.5, seed);
        }
        break;
    case SoundKind::Tune: {
        // Rising for wins, falling for losses: (steps from the root, root, beat).
        struct Tune {
            const char* name;
            std::vector<int> steps;
            double root;
            double beat;
        };
        static const Tune tunes[] = {
            {"LEVELWON", {0, 4, 7, 12}, 523.25, 0.12},       {"LEVELDONE", {0, 7, 12}, 392.0, 0.1},
            {"FANFARE", {0, 0, 4, 7, 12, 7, 12}, 523.25, 0.12}, {"TROPHY_WIN_INTRO", {0, 5, 9, 12}, 440.0, 0.18},
            {"LEVELLOST", {7, 5, 3, 0}, 392.0, 0.16},        {"MISS", {3, 0}, 330.0, 0.14},
            {"PENALTY", {0, -1}, 196.0, 0.2},                {"COINSPIN_NO", {5, 0}, 294.0, 0.1},
        };
        const Tune* tune = &tunes[0];
        for (const Tune& t : tunes)
            if (name == t.name)
                tune = &t;
        const bool sad = tune->steps.back() <= tune->steps.front();
        for (std::size_t k = 0; k < tune->steps.size(); ++k)
            Note(out, static_cast<double>(k) * tune->beat, Semitones(tune->root, tune->steps[k]),
                 k + 1 == tune->steps.size() ? 0.6 : tune->beat + 0.05, 0.45, sad ? 4 : 5,
                 {{1, 1}, {2, 0.3}, {3, 0.15}});
        break;
    }
    case SoundKind::Loop:
        out = Loop(1.0, name == "LIGHTNING_LOOP");
        break;
    case SoundKind::Tone:
        Note(out, 0, 440, 0.3, 0.7, 10);
        break;
    }
    return out;
}

} // namespace

const char* SoundKindName(SoundKind kind)
{
    switch (kind) {
    case SoundKind::Tone: return "tone";
    case SoundKind::Chime: return "chime";
    case SoundKind::Click: return "click";
    case SoundKind::Chirp: return "chirp";
    case SoundKind::Noise: return "noise";
    case SoundKind::Woosh: return "woosh";
    case SoundKind::Applause: return "applause";
    case SoundKind::Tune: return "tune";
    case SoundKind::Loop: return "loop";
    }
    return "?";
}

SoundKind SoundKindOf(const std::string& name)
{
    if (PowerIndex(name) >= 0)
        return SoundKind::Chirp;
    const auto it = Kinds().find(name);
    return it != Kinds().end() ? it->second : SoundKind::Tone;
}

std::vector<std::int16_t> SynthesiseSound(const std::string& name)
{
    const Buffer buffer = Make(name);
    // Loops keep their level as made, so their ends still meet; the rest are
    // brought to the same peak.
    double peak = 1e-9;
    for (const double v : buffer)
        peak = std::max(peak, std::fabs(v));
    const double gain = SoundKindOf(name) == SoundKind::Loop ? std::min(1.0, 0.8 / peak) : 0.8 / peak;
    std::vector<std::int16_t> samples(buffer.size());
    for (std::size_t i = 0; i < buffer.size(); ++i)
        samples[i] = static_cast<std::int16_t>(std::clamp(std::lround(buffer[i] * gain * 32767), -32767L, 32767L));
    return samples;
}

std::vector<std::uint8_t> WavBytes(const std::vector<std::int16_t>& samples, int rate)
{
    std::vector<std::uint8_t> wav;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&](const char* text) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<std::uint8_t>(text[i]));
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    wav.reserve(44 + dataBytes);
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (const std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return wav;
}

} // namespace Kova::ResGen
