#pragma once

#include "framework/core/AnimType.h"
#include "framework/resources/XMLParser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kova {

// The reading half of the resource manager: the manifest read into records,
// one per declared image, sound and font, kept in one map per kind (ordered by
// id) and in one list per resource group (manifest order), and the error
// recording that loading shares. Nothing is loaded here: the ResourceManager
// derived from it makes the records of its own kinds (NewImageRes and the
// others) and loads what they describe.
class ResourceManifest {
public:
    enum ResType { ResType_Image = 0, ResType_Sound = 1, ResType_Font = 2 };

    struct BaseRes {
        explicit BaseRes(int type) : mType(type) {}
        virtual ~BaseRes() = default;
        // Frees what was loaded for the record; nothing is loaded by the parse.
        virtual void DeleteResource() {}

        int mType;
        std::string mId;       // id prefix included
        std::string mResGroup; // id of the enclosing Resources section
        std::string mPath;     // after the default-path rule
        std::map<std::string, std::string> mXMLAttributes;
        bool mFromProgram = false; // declared with the path "!program"
    };

    // The animation as the manifest states it; the loader completes it for
    // the image (AnimInfo::Compute with these values).
    struct AnimationDescription {
        using enum AnimType;
        AnimType type = AnimNone;
        int frameDelay = 1;
        int beginDelay = 0; // first frame, used when above 0
        int endDelay = 0;   // last frame, used when above 0
        int celCount = 1;   // the larger of rows and cols
        std::vector<int> perFrameDelays;
        std::vector<int> frameMap;
    };

    struct ImageRes : BaseRes {
        ImageRes() : BaseRes(ResType_Image) {}
        std::string mAlphaImage;
        std::string mAlphaGridImage;
        std::string mVariant;
        bool mPalletize = true;
        bool mA4R4G4B4 = false;
        bool mA8R8G8B8 = false;
        bool mDDSurface = false;
        bool mDiscardBits = false;
        bool mMinSubdivide = false;
        int mRows = 1;
        int mCols = 1;
        std::uint32_t mAlphaColor = 0xFFFFFF;
        AnimationDescription mAnimInfo;
    };

    struct SoundRes : BaseRes {
        SoundRes() : BaseRes(ResType_Sound) {}
        int mSoundId = -1;
        double mVolume = -1; // applied when 0 or above
        int mPanning = 0;
    };

    struct FontRes : BaseRes {
        FontRes() : BaseRes(ResType_Font) {}
        std::string mImagePath;
        std::string mTags;
        bool mSysFont = false;
        bool mBold = false;
        bool mItalic = false;
        bool mUnderline = false;
        bool mShadow = false;
        int mSize = 0;
    };

    // An animation over more cels than this cannot describe a real image, and
    // completing it would take memory in proportion.
    static constexpr int kMaxAnimCels = 1 << 16;

    using ResMap = std::map<std::string, std::unique_ptr<BaseRes>>;
    using ResList = std::vector<BaseRes*>;

    ResourceManifest();
    virtual ~ResourceManifest();
    ResourceManifest(const ResourceManifest&) = delete;
    ResourceManifest& operator=(const ResourceManifest&) = delete;

    // Whether the display runs in 3D mode while the manifest is read
    // ("nobits3d" and "nobits2d"), unless a derived manager asks its display.
    void SetIs3DAccelerated(bool accelerated) { mIs3DAccelerated = accelerated; }

    // Reads the whole manifest into records; true when no error is recorded.
    bool ParseManifestFile(const std::string& fileName);

    const std::string& GetErrorText() const { return mDocument.GetErrorText(); }
    bool HasLoadError() const { return mDocument.HasFailed(); }
    // Records the first error (with the reader's line and file while a parse
    // runs); always false.
    bool Fail(const std::string& text);

    const ResMap& GetImageMap() const { return mImageMap; }
    const ResMap& GetSoundMap() const { return mSoundMap; }
    const ResMap& GetFontMap() const { return mFontMap; }
    const std::map<std::string, ResList>& GetGroupLists() const { return mGroupLists; }
    // Null when no section names the group.
    const ResList* GetGroupList(const std::string& group) const;
    ImageRes* FindImageRes(const std::string& id) const;
    SoundRes* FindSoundRes(const std::string& id) const;
    FontRes* FindFontRes(const std::string& id) const;

    const std::string& GetDefaultPath() const { return mDefaultPath; }
    const std::string& GetIdPrefix() const { return mIdPrefix; }

protected:
    // The records the parse declares; a loading manager makes its own kinds.
    virtual std::unique_ptr<ImageRes> NewImageRes() { return std::make_unique<ImageRes>(); }
    virtual std::unique_ptr<SoundRes> NewSoundRes() { return std::make_unique<SoundRes>(); }
    virtual std::unique_ptr<FontRes> NewFontRes() { return std::make_unique<FontRes>(); }
    virtual bool DisplayIs3D() const { return mIs3DAccelerated; }

    // Group loading clears the first error.
    void ClearError() { mDocument.ClearError(); }
    // The group's list, made empty for a name that no section declared.
    ResList& GroupList(const std::string& group) { return mGroupLists[group]; }

    virtual bool ParseCommonResource(const XMLElement& element, std::unique_ptr<BaseRes> record, ResMap& map);
    virtual bool ParseSoundResource(const XMLElement& element);
    virtual bool ParseImageResource(const XMLElement& element);
    virtual bool ParseFontResource(const XMLElement& element);
    virtual bool ParseSetDefaults(const XMLElement& element);
    virtual bool ParseResources();

private:
    bool DoParseResources();
    // Registers the new record through ParseCommonResource; null after an
    // error (the record is then deleted).
    template <class Res>
    Res* DeclareResource(std::unique_ptr<Res> record, const XMLElement& element, ResMap& map);

    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    XMLDocumentReader mDocument; // the reader of the parse in progress and the first error
    bool mIs3DAccelerated = false;
    std::string mCurrentResGroup;
    std::string mDefaultPath;
    std::string mIdPrefix;
    std::map<std::string, ResList> mGroupLists;
    ResList* mCurrentResList = nullptr;
};

// Fills the list from comma-separated decimal integers, each read as atoi
// reads it: an empty text or item gives 0, a trailing comma adds a 0.
void ParseIntList(std::vector<int>& list, const std::string& text);

} // namespace Kova
