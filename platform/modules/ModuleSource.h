#pragma once
// Tracker modules (IT, XM, S3M, MOD and whatever else libopenmpt reads),
// rendered at the mixer's rate. Positions are orders and rows.

#include "platform/modules/MusicChannel.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct openmpt_module;

namespace Music {

class ModuleSource final : public PcmSource {
public:
    // Null when the data is not a module libopenmpt reads.
    static std::unique_ptr<ModuleSource> Load(const void* data, std::size_t size);
    ~ModuleSource() override;
    ModuleSource(const ModuleSource&) = delete;
    ModuleSource& operator=(const ModuleSource&) = delete;

    unsigned Rate() const override;
    unsigned Channels() const override { return 2; }
    std::size_t Read(std::int16_t* out, std::size_t frames) override;
    // A looping module follows its own jumps back for ever; one that does not
    // loop ends where it would go back to an earlier order.
    void SetLooping(bool looping) override;
    std::uint64_t Tell() const override;
    void Seek(std::uint64_t frame) override;
    std::uint64_t Length() const override;

    // Moves to a row of an order; false for an order the song lacks.
    bool SetOrder(int order, int row = 0);
    // Where the song is, or where it ended.
    int Order() const;
    int Row() const;
    int Orders() const;
    // The gain of the whole song: 50 plays it as it is, each doubling adds
    // 6 dB, 0 silences it.
    void SetAmplification(int amplification);
    int Amplification() const { return mAmplification; }

private:
    explicit ModuleSource(openmpt_module* module) : mModule(module) {}

    openmpt_module* mModule;
    int mAmplification = 50;
    bool mLooping = false;
    // Where a song played once ended; libopenmpt has moved on past it.
    bool mEnded = false;
    int mEndOrder = 0;
    int mEndRow = 0;
};

} // namespace Music
