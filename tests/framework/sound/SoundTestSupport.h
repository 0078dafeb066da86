#pragma once
// Sound files for the sound tests, made by the tests: synthesised PCM written
// as WAV and AU, and Ogg Vorbis and MP3 encoded from it by the command-line
// encoders of the package list.

#include "tests/framework/resources/ResourceTestSupport.h"

#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace KovaTest {

// A sine tone of interleaved 16-bit frames (every channel the same).
std::vector<std::int16_t> Tone(std::size_t frames, unsigned channels, unsigned rate, double hertz, int amplitude);
Bytes PcmBytes(const std::vector<std::int16_t>& samples);
std::vector<std::int16_t> Samples(const Bytes& pcm);

// A plain PCM WAV file: RIFF, "fmt " (16 bytes), "data".
Bytes WavFile(unsigned channels, unsigned rate, unsigned bits, const Bytes& pcm);
// A Sun AU file; the header's data size is the data's unless given.
Bytes AuFile(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const Bytes& data,
             std::int64_t headerDataSize = -1);

// Runs a program with these arguments (no shell); true when it exits with 0.
bool RunTool(const std::vector<std::string>& arguments);
// Encodes a WAV file; the test fails when the encoder is missing or fails.
void EncodeOgg(const std::string& wavPath, const std::string& oggPath);
void EncodeMp3(const std::string& wavPath, const std::string& mp3Path);

// The build's modules/ folder, where the sound library module lands.
std::string ModulesFolder();

// Message boxes go to standard error, where a death test reads them.
void ShowBoxesOnStandardError();

// Any window will do: the stand-in only checks that there is one.
inline const HWND TestWindow = reinterpret_cast<HWND>(0x1234);

// Runs in a temporary folder that is also the application data folder's
// parent, with the mixer rendered by hand and the modules folder searched.
class SoundFolderTest : public testing::Test {
protected:
    SoundFolderTest();
    ~SoundFolderTest() override;

    // The full path of a file in the folder (its folders created).
    std::string File(const std::string& relative) const { return mFolder.File(relative); }
    void Write(const std::string& relative, const Bytes& bytes) const { WriteBytes(File(relative), bytes); }
    // Renders the mixer: interleaved stereo frames.
    static std::vector<std::int16_t> Render(std::size_t frames);

    TempFolder mFolder;
    CurrentFolder mCwd;
};

} // namespace KovaTest
