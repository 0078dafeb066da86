#include "tests/framework/sound/SoundTestSupport.h"

#include "framework/core/PathUtils.h"

#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/MessageBox.h"
#include "platform/modules/SoundMixer.h"

// The temporary folders and file helpers of the resource tests.
#include "tests/framework/resources/ResourceTestSupport.cpp"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace KovaTest {

namespace {

void Put(Bytes& out, std::uint64_t value, int bytes, bool bigEndian = false)
{
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void PutText(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::strlen(text));
}

} // namespace

std::vector<std::int16_t> Tone(std::size_t frames, unsigned channels, unsigned rate, double hertz, int amplitude)
{
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * hertz * static_cast<double>(i) / rate);
        for (unsigned c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(std::lround(value)));
    }
    return samples;
}

Bytes PcmBytes(const std::vector<std::int16_t>& samples)
{
    Bytes bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

std::vector<std::int16_t> Samples(const Bytes& pcm)
{
    std::vector<std::int16_t> samples(pcm.size() / 2);
    std::memcpy(samples.data(), pcm.data(), samples.size() * 2);
    return samples;
}

Bytes WavFile(unsigned channels, unsigned rate, unsigned bits, const Bytes& pcm)
{
    Bytes file;
    const unsigned align = channels * bits / 8;
    PutText(file, "RIFF");
    Put(file, pcm.size() + 36, 4);
    PutText(file, "WAVEfmt ");
    Put(file, 16, 4);
    Put(file, 1, 2);
    Put(file, channels, 2);
    Put(file, rate, 4);
    Put(file, rate * align, 4);
    Put(file, align, 2);
    Put(file, bits, 2);
    PutText(file, "data");
    Put(file, pcm.size(), 4);
    file.insert(file.end(), pcm.begin(), pcm.end());
    return file;
}

Bytes AuFile(std::uint32_t encoding, std::uint32_t rate, std::uint32_t channels, const Bytes& data,
             std::int64_t headerDataSize)
{
    Bytes file;
    PutText(file, ".snd");
    Put(file, 24, 4, true);
    Put(file, headerDataSize < 0 ? data.size() : static_cast<std::uint64_t>(headerDataSize), 4, true);
    Put(file, encoding, 4, true);
    Put(file, rate, 4, true);
    Put(file, channels, 4, true);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

bool RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void EncodeOgg(const std::string& wavPath, const std::string& oggPath)
{
    ASSERT_TRUE(RunTool({"oggenc", "--quiet", "-q", "4", "-o", oggPath, wavPath}))
        << "oggenc (package vorbis-tools) could not encode " << wavPath;
}

void EncodeMp3(const std::string& wavPath, const std::string& mp3Path)
{
    ASSERT_TRUE(RunTool({"lame", "--quiet", "-b", "128", wavPath, mp3Path}))
        << "lame (package lame) could not encode " << wavPath;
}

std::string ModulesFolder()
{
    return Platform::ProgramFolder() + "/../modules";
}

void ShowBoxesOnStandardError()
{
    Platform::SetMessageBoxResponder([](const Platform::MessageBoxRequest& request) {
        std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
        return IDOK;
    });
}

SoundFolderTest::SoundFolderTest() : mCwd(mFolder.Path())
{
    Kova::SetAppDataFolder((mFolder.Path() / "appdata").string() + "/");
    Platform::SetLibraryFolder(ModulesFolder());
    Platform::SoundMixer::Instance().SetManualRendering(true);
}

SoundFolderTest::~SoundFolderTest()
{
    Platform::SoundMixer::Instance().SetManualRendering(false);
    Platform::SetLibraryFolder("");
    Kova::SetAppDataFolder("");
    Platform::FlushPathCache();
}

std::vector<std::int16_t> SoundFolderTest::Render(std::size_t frames)
{
    std::vector<std::int16_t> out(frames * 2, 0);
    Platform::SoundMixer::Instance().Render(out.data(), frames);
    return out;
}

} // namespace KovaTest
