#include "platform/modules/ModuleSource.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

namespace Music {

namespace {

constexpr std::int32_t RenderRate = static_cast<std::int32_t>(Platform::SoundMixer::OutputRate);
// Far below hearing: what amplification 0 renders at.
constexpr double SilentMillibels = -10000.0;

} // namespace

std::unique_ptr<ModuleSource> ModuleSource::Load(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    // Bad files are the caller's answer to give, not libopenmpt's to print.
    openmpt_module* module = openmpt_module_create_from_memory2(data, size, &openmpt_log_func_silent, nullptr,
                                                                &openmpt_error_func_ignore, nullptr, nullptr,
                                                                nullptr, nullptr);
    if (module == nullptr)
        return nullptr;
    openmpt_module_set_repeat_count(module, 0);
    return std::unique_ptr<ModuleSource>(new ModuleSource(module));
}

ModuleSource::~ModuleSource()
{
    openmpt_module_destroy(mModule);
}

unsigned ModuleSource::Rate() const
{
    return Platform::SoundMixer::OutputRate;
}

std::size_t ModuleSource::Read(std::int16_t* out, std::size_t frames)
{
    if (mLooping)
        return openmpt_module_read_interleaved_stereo(mModule, RenderRate, frames, out);
    // Played once, a song ends where it would go back to an earlier order:
    // at the end of its order list or at a jump back. libopenmpt alone would
    // go on to orders before the one the song started from, which it has not
    // played yet. Rendered in small steps, so that little is cut at the end.
    constexpr std::size_t Step = 64;
    std::size_t done = 0;
    while (done < frames && !mEnded) {
        const int order = Order();
        const int row = Row();
        const std::size_t want = std::min(Step, frames - done);
        const std::size_t got = openmpt_module_read_interleaved_stereo(mModule, RenderRate, want, out + 2 * done);
        mEnded = got == 0 || Order() < order;
        if (mEnded) {
            mEndOrder = order;
            mEndRow = row;
        } else {
            done += got;
        }
    }
    return done;
}

void ModuleSource::SetLooping(bool looping)
{
    mLooping = looping;
    openmpt_module_set_repeat_count(mModule, looping ? -1 : 0);
}

std::uint64_t ModuleSource::Tell() const
{
    const double seconds = openmpt_module_get_position_seconds(mModule);
    return seconds > 0.0 ? static_cast<std::uint64_t>(std::llround(seconds * RenderRate)) : 0;
}

void ModuleSource::Seek(std::uint64_t frame)
{
    mEnded = false;
    openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / RenderRate);
}

std::uint64_t ModuleSource::Length() const
{
    const double seconds = openmpt_module_get_duration_seconds(mModule);
    return seconds > 0.0 ? static_cast<std::uint64_t>(std::llround(seconds * RenderRate)) : 0;
}

bool ModuleSource::SetOrder(int order, int row)
{
    if (order < 0 || order >= Orders() || row < 0)
        return false;
    openmpt_module_set_position_order_row(mModule, order, row);
    mEnded = false;
    return true;
}

int ModuleSource::Order() const
{
    return mEnded ? mEndOrder : openmpt_module_get_current_order(mModule);
}

int ModuleSource::Row() const
{
    return mEnded ? mEndRow : openmpt_module_get_current_row(mModule);
}

int ModuleSource::Orders() const
{
    return openmpt_module_get_num_orders(mModule);
}

void ModuleSource::SetAmplification(int amplification)
{
    mAmplification = amplification < 0 ? 0 : amplification;
    const double millibels =
        mAmplification == 0 ? SilentMillibels : 2000.0 * std::log10(mAmplification / 50.0);
    openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                    static_cast<std::int32_t>(std::lround(millibels)));
}

} // namespace Music
