#pragma once

#include "framework/graphics/Font.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/SharedImage.h"
#include "framework/resman/ImageReadAhead.h"
#include "framework/resources/ResourceManifest.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Kova {

class ResourceHost;
class SoundManager;

// Thrown by the throwing lookups; carries the manager's error text at the
// moment of the throw.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(std::string text) : mText(std::move(text)) {}
    const char* what() const noexcept override { return mText.c_str(); }
    const std::string& GetText() const { return mText; }

private:
    std::string mText;
};

// Turns the manifest's records into loaded images, sounds and fonts, a whole
// group at once or one resource per call (so that a loading thread can count
// its progress), looks them up by id and frees them group by group. Loads
// run one at a time: the manager has no lock of its own.
class ResourceManager : public ResourceManifest {
public:
    // The user name of the manager's data-cache entries.
    static constexpr const char* CacheUser = "ResMan";

    struct ImageRes : ResourceManifest::ImageRes {
        SharedImageHandle mImage;
        void DeleteResource() override { mImage.Release(); }
    };

    struct SoundRes : ResourceManifest::SoundRes {
        SoundManager* mSoundManager = nullptr; // the one that holds mSoundId
        void DeleteResource() override;
    };

    struct FontRes : ResourceManifest::FontRes {
        // The glyph strip of a strip font; outlives the font that draws from it.
        std::unique_ptr<MemoryImage> mImage;
        std::unique_ptr<Font> mFont;
        void DeleteResource() override;
    };

    explicit ResourceManager(ResourceHost* app);
    ~ResourceManager() override;

    // Frees the loaded resources of the group (of every group when the name is empty).
    virtual void DeleteResources(const std::string& group);
    virtual void DeleteMapResources(const ResMap& map, const std::string& group);
    virtual bool LoadImageResource(ImageRes& res);
    virtual bool LoadFontResource(FontRes& res);
    virtual bool LoadSoundResource(SoundRes& res);
    // True when one more resource of the current group was loaded; false
    // at the end of the group or once an error is recorded.
    virtual bool LoadNextInGroup();
    // Called after every successful load, data-cache hits included.
    virtual void ResourceLoaded(BaseRes& res);
    virtual void BeginGroupLoad(const std::string& group);
    virtual bool LoadGroupNow(const std::string& group);
    // The lookups that throw ResourceManagerException for a resource that is
    // not declared or not loaded.
    virtual SharedImageHandle GetImageThrow(const std::string& id);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);

    // What a group has to load: its records that are not program-supplied
    // (every record of the kind when the name is empty).
    int CountGroupResources(const std::string& group) const;
    int GetNumImages(const std::string& group) const;
    int GetNumSounds(const std::string& group) const;
    int GetNumFonts(const std::string& group) const;

    // Null when the id is not declared or its font is not loaded.
    Font* FindFont(const std::string& id) const;
    // The image of the id, loaded now when needed; empty when the id is not
    // declared or the load failed.
    SharedImageHandle LoadImageIfNeeded(const std::string& id);
    // Puts the program's own image in place of the declared one; the record
    // owns it from then on. False (and the image deleted) when the id is not declared.
    bool ReplaceImage(const std::string& id, std::unique_ptr<MemoryImage> image);
    bool LoadAlphaImage(ImageRes& res, MemoryImage* image);
    bool LoadAlphaGridImage(ImageRes& res, MemoryImage* image);

    // The image files the groups' loads will read, in the order they read
    // them and as they read them: what is worth reading ahead.
    std::vector<ImageReadAhead::Job> ImageFilesOf(const std::vector<std::string>& groups) const;

    // Whether LoadGroupNow completed the group and it was not freed since.
    bool IsGroupLoaded(const std::string& group) const { return mLoadedGroups.count(group) != 0; }

protected:
    std::unique_ptr<ResourceManifest::ImageRes> NewImageRes() override { return std::make_unique<ImageRes>(); }
    std::unique_ptr<ResourceManifest::SoundRes> NewSoundRes() override { return std::make_unique<SoundRes>(); }
    std::unique_ptr<ResourceManifest::FontRes> NewFontRes() override { return std::make_unique<FontRes>(); }
    bool DisplayIs3D() const override;

private:
    // The picture files the font's load will read (a description's layers found by a look over its lines).
    static void AddFontImageFiles(const FontRes& font, std::vector<ImageReadAhead::Job>& jobs);
    // The records of this manager are always of its own kinds.
    ImageRes* FindImage(const std::string& id) const;
    SoundRes* FindSound(const std::string& id) const;
    FontRes* FindFontRecord(const std::string& id) const;
    int CountInMap(const ResMap& map, const std::string& group) const;

    ResourceHost* mApp;
    std::set<std::string> mLoadedGroups;
    std::string mCurrentGroup;
    const ResList* mCurrentGroupList = nullptr;
    std::size_t mGroupPosition = 0;
};

} // namespace Kova
