#include "game/board/InterfaceMgr.h"

#include "framework/core/PathUtils.h"
#include "framework/graphics/DDImage.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/controls/GlimoraButton.h"
#include "game/match/Match.h"
#include "game/catalogue/StageMgr.h"
#include "game/content/GameHelpers.h"
#include "game/content/ResourceIds.h"
#include "game/presentation/DrawHelpers.h"
#include "game/presentation/ImageOps.h"
#include "game/rules/BoardRules.h"
#include "game/rules/CharacterMgr.h"

#include <algorithm>

namespace Kova {

namespace {

// The screen window of each panel image.
constexpr std::array<Rect, InterfaceMgr::PanelCount> PanelWindows = {
    Rect(0, 0, 88, 600), Rect(712, 0, 88, 600), Rect(88, 0, 624, 74), Rect(345, 74, 110, 70), Rect(88, 586, 624, 14)};

// A piece of the panels at its screen position; a skinned one is drawn in the skin's cel.
struct PanelPiece {
    Image* const* image;
    int x;
    int y;
    bool skinned;
};

const PanelPiece PanelPieces[] = {
    {&Res::IMAGE_IP_TLC, 0, 0, true},          {&Res::IMAGE_IP_TL1, 130, 42, true},
    {&Res::IMAGE_IP_TL2, 292, 0, true},        {&Res::IMAGE_IP_TR2, 477, 0, true},
    {&Res::IMAGE_IP_TR1, 511, 42, true},       {&Res::IMAGE_IP_TRC, 673, 0, true},
    {&Res::IMAGE_IP_L1, 0, 147, true},         {&Res::IMAGE_IP_L2, 66, 147, true},
    {&Res::IMAGE_IP_R1, 722, 147, true},       {&Res::IMAGE_IP_R2, 795, 147, true},
    {&Res::IMAGE_IP_BLC, 0, 499, true},        {&Res::IMAGE_IP_B, 99, 591, true},
    {&Res::IMAGE_IP_BRC, 707, 499, true},      {&Res::IMAGE_IP_BALLOTRON, 0, 62, false},
    {&Res::IMAGE_IP_FEVERMETER, 714, 62, false}, {&Res::IMAGE_IP_LWINDOW, 110, 0, false},
    {&Res::IMAGE_IP_RWINDOW, 488, 0, false},   {&Res::IMAGE_IP_SHOOTERORB, 312, 0, false},
};

// The corner masks: pieces of the left panel that the free-ball meter's top is drawn under.
struct CornerMask {
    Image* const* mask;
    int x;
    int y;
};

const CornerMask CornerMasks[] = {
    {&Res::IMAGE_INT_BALLOMASKBL, 5, 499},
    {&Res::IMAGE_INT_BALLOMASKBR, 59, 499},
    {&Res::IMAGE_INT_BALLOMASKTL, 5, 155},
    {&Res::IMAGE_INT_BALLOMASKTR, 59, 155},
};

std::unique_ptr<MemoryImage> MakePanelImage(int width, int height)
{
    auto image = std::make_unique<DDImage>();
    image->CreateBlank(width, height);
    return image;
}

InterfaceMgr::PanelSet MakePanelSet()
{
    InterfaceMgr::PanelSet panels;
    for (std::size_t i = 0; i < panels.size(); ++i)
        panels[i] = MakePanelImage(PanelWindows[i].width, PanelWindows[i].height);
    return panels;
}

} // namespace

InterfaceMgr::InterfaceMgr(InterfaceBoard& board, const MatchInterface& shown)
    : mBoard(board), mShown(shown), mPanels(MakePanelSet())
{
    for (std::unique_ptr<MemoryImage>& mask : mCornerMasks)
        mask = MakePanelImage(1, 1);
}

InterfaceMgr::~InterfaceMgr() = default;

void InterfaceMgr::Reset()
{
    mFadingPanels.clear();
}

// ---- Panel skin
// --------------------------------------------------------------------------

int InterfaceMgr::PanelSkinOfLevelEntry(int entry)
{
    if (entry < 0 || entry == LastPanelSkin + 1)
        return 0;
    return std::min(entry, LastPanelSkin);
}

int InterfaceMgr::PickPanelSkin() const
{
    if (const CharacterMgr* characters = mBoard.GetCharacterMgr())
        return std::clamp(GetCharacterSlot(characters->GetSelected()), 0, LastPanelSkin);
    const LevelInfo* level =
        mBoard.GetStageMgr() != nullptr ? mBoard.GetStageMgr()->FindLevel(ExtractFileName(mBoard.GetMatchLevel().mLevelPath, true)) : nullptr;
    return level != nullptr ? PanelSkinOfLevelEntry(level->mPackValue) : 0;
}

void InterfaceMgr::UpdatePanelSkin(bool skipFade)
{
    const int skin = PickPanelSkin();
    if (skin == mPanelSkin)
        return;
    mPanelSkin = skin;
    if (!skipFade && IsDrawing3D()) {
        // The old panels fade out over the new ones.
        mFadingPanels.push_back({std::move(mPanels), 1.0f});
        mPanels = MakePanelSet();
    }
    ComposePanels();
    if (mBoard.GetCharacterMgr() != nullptr)
        mBoard.GetCharacterMgr()->RenderPanel(skin);
    for (std::size_t i = 0; i < mCornerMasks.size(); ++i) {
        auto* mask = dynamic_cast<MemoryImage*>(*CornerMasks[i].mask);
        if (mask != nullptr)
            ExtractMaskedRegion(CornerMasks[i].x, CornerMasks[i].y, mPanels[PanelLeft].get(), mask,
                                mCornerMasks[i].get());
    }
}

void InterfaceMgr::ComposePanels()
{
    for (std::size_t panel = 0; panel < mPanels.size(); ++panel) {
        MemoryImage& image = *mPanels[panel];
        image.ClearBits();
        const Rect& window = PanelWindows[panel];
        Graphics g(&image);
        for (const PanelPiece& piece : PanelPieces) {
            Image* source = *piece.image;
            if (source == nullptr)
                continue;
            const Rect placed(piece.x, piece.y, source->GetCelWidth(), source->GetCelHeight());
            const Rect overlap = placed.Intersection(window);
            if (overlap.width <= 0 || overlap.height <= 0)
                continue;
            g.DrawImageCel(source, piece.x - window.x, piece.y - window.y, piece.skinned ? mPanelSkin : 0);
        }
        image.RecordBitsChange();
    }
}

void InterfaceMgr::FadePanelHighlight(int panel, bool hovered)
{
    constexpr float Step = 0.03f;
    float& highlight = mPanelHighlights[panel == 0 ? 0 : 1];
    highlight = std::clamp(highlight + (hovered ? Step : -Step), 0.0f, 1.0f);
}


void InterfaceMgr::Update()
{
    for (FadingPanels& fading : mFadingPanels)
        fading.alpha -= PanelFadeStep;
    std::erase_if(mFadingPanels, [](const FadingPanels& fading) { return fading.alpha <= 0.0f; });
    UpdateReplayCover();
}

void InterfaceMgr::UpdateReplayCover()
{
    GlimoraButton* button = mBoard.GetReplayButton();
    const bool closed = button == nullptr || button->mDisabled;
    if (closed) {
        mReplayCover = std::min(mReplayCover + 1, ReplayCoverClosed);
    } else if (mReplayCover > 0 && --mReplayCover == 0) {
        button->StartBlinking(mBoard.GetRules().GetFlow().mFever ? FeverCoverBlinks : CoverBlinks, true);
    }
}

} // namespace Kova
