#include "tools/catgen/CreditPages.h"

namespace Kova::CatGen {

namespace {

// In from below, held in the middle, out over the top (400 updates).
constexpr const char* RiseThrough = "transInY=b#-1,1,0.01,4,~ #P        #P ##";
// Faded in, held, faded out (400 updates).
constexpr const char* FadeThrough = "transInAlpha=b#0,1,0.01,4,# #~        #~ ##";

} // namespace

// Pages start by keyframes: each used page moves the base on by its "keyframeAdd", so a page left out for
// another trophy does not leave a gap.
std::vector<std::vector<std::string>> CreditPages()
{
    return {
        {"name=Title", "trophyId=-1", "trophyCount=-1", "imageWidth=125", "imageHeight=129", "centered=1",
         "offsetX=0", "offsetY=0", "font=arcade", "color=FFD040", "blank=30", "Brisko", "blank=5", "font=mini7bold",
         "color=FFFFFF", "VELMAR", "blank=14", "font=mini7", "color=A0C8FF", "the credits", "transInX=none",
         RiseThrough, "transInAlpha=full", "timePause=0", "timeStart=0", "timeEnd=400", "keyframeAdd=420"},
        {"name=Logo in", "imageOnly=images/credits/credits_logo", "offsetX=2", "offsetY=44", "transInX=fromRight",
         "transInY=none", "timeStartKeyframe=0", "timePause=200", "keyframeAdd=300"},
        // The same picture goes on where the last page left it.
        {"name=Logo out", "imageOnly=images/credits/credits_logo", "transInX=toLeft", "timePause=0",
         "timeStartKeyframe=0", "keyframeAdd=120"},
        {"name=Made by", "offsetX=0", "offsetY=0", "transInX=none", "transInY=none", FadeThrough, "font=silk",
         "color=FFFFFF", "blank=10", "MADE BY", "blank=4", "font=silkscreen7", "color=FFB060", "the project's",
         "own team", "blank=8", "image=images/credits/credits_cloud", "blank=8", "font=mini76", "color=80FF80",
         "drawn by code", "with our own", "tools", "timeStartKeyframe=0", "keyframeAdd=420"},
        // The next page is drawn smaller.
        {"name=Creature in", "imageOnly=images/credits/credits_quelm2", "frameRate=12", "offsetX=42", "offsetY=30",
         "transInX=fromLeft", "transInXMult=0.5", "transInAlpha=full", "timePause=160", "timeStartKeyframe=0",
         "keyframeAdd=260", "imageHeight=70"},
        {"name=Creature out", "imageOnly=images/credits/credits_quelm2", "frameRate=12", "transInX=toRight",
         "transInXMult=1", "timePause=0", "timeStartKeyframe=0", "keyframeAdd=110"},
        {"name=Thanks", "offsetX=4", "offsetY=0", "addOffsetY=30", "centered=0", "font=argontight9",
         "color=FFFFFF", "Thank you for", "playing,", "font=mini7", "color=FFD040", "%user%!", "imageHeight=129",
         "transInX=none", "transInY=fromRight", "transInYMult=0.5", "transInAlpha=full", "timePause=250",
         "timeStartKeyframe=0", "keyframeAdd=360"},
        // Shown after the adventure only; the pages after it until one lets every trophy through again.
        {"trophyId=0", "name=Adventure", "offsetX=0", "offsetY=0", "centered=1", "font=mini7bold", "color=FFD040",
         "blank=50", "The adventure", "is yours!", "transInY=none", "transInYMult=1", "transInX=fromRight",
         "timePause=200", "timeStartKeyframe=0", "keyframeAdd=300"},
        {"trophyId=-1", "trophyCount=4", "name=Every trophy", "offsetX=0", "offsetY=0", "centered=1",
         "font=mini7", "color=80FFFF", "blank=50", "Every trophy", "is on the shelf!", "transInX=emptyNone",
         "transInY=emptyNone", "transInAlpha=emptyFull", "timePause=250", "timeStartKeyframe=0",
         "keyframeAdd=270"},
        {"trophyCount=-1", "name=Stars", "imageOnly=images/credits/credits_stars", "transInX=none",
         "transInY=none", FadeThrough, "timePause=0", "timeStartKeyframe=0", "keyframeAdd=0"},
        {"name=The end", "font=silk", "color=FFFFFF", "blank=40", "THE END", "blank=6",
         "image=images/credits/credits_quelm", "timeStartKeyframe=0"},
    };
}

} // namespace Kova::CatGen
