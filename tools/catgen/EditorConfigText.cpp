#include "tools/catgen/EditorConfigText.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace Kova::CatGen {

namespace {

struct Declaration {
    const char* type;
    const char* property;
    bool global = false;
    const char* choices = nullptr;
};

struct Entry {
    const char* label;
    const char* property;
};

struct Group {
    const char* name;
    std::vector<Entry> entries;
};

struct Choice {
    const char* value;
    const char* label;
};

struct ChoiceList {
    const char* name;
    std::vector<Choice> choices;
};

constexpr std::size_t GroupEntriesMax = 8;

const std::vector<ChoiceList>& ChoiceLists()
{
    static const std::vector<ChoiceList> lists = {
        {"peg_type", {{"0", "None"}, {"1", "Blue"}, {"2", "Orange"}, {"3", "Purple"}, {"4", "Green"}}},
        {"poly_normaldir", {{"-1", "Inside"}, {"0", "Both"}, {"1", "Outside"}}},
        {"choice_mover", {{"0", "None"},  {"1", nullptr},  {"2", nullptr},  {"3", nullptr},  {"4", nullptr},
                          {"5", nullptr}, {"6", nullptr},  {"7", nullptr},  {"8", nullptr},  {"9", nullptr},
                          {"", nullptr},  {"11", nullptr}, {"12", nullptr}, {"13", nullptr}, {"14", nullptr},
                          {"15", nullptr}}},
    };
    return lists;
}

const std::vector<Declaration>& Declarations()
{
    static const std::vector<Declaration> declarations = {
        // Every object.
        {"num", "physobj_xpos"},
        {"num", "physobj_ypos"},
        {"string", "physobj_id"},
        {"string", "physobj_image"},
        {"bool", "physobj_visible"},
        {"bool", "physobj_collidable"},
        {"num", "physobj_bouncy"},
        {"bool", "physobj_drawshadow"},
        {"num", "physobj_imagedx"},
        {"num", "physobj_imagedy"},
        {"num", "physobj_imagerot"},
        {"bool", "physobj_background"},
        {"bool", "physobj_foreground"},
        {"bool", "physobj_foreground2"},
        {"bool", "physobj_drawsort"},
        {"bool", "physobj_drawfloat"},
        {"string", "physobj_logic"},
        {"num", "physobj_sound"},
        {"num", "physobj_subid"},
        {"hex2", "physobj_flipperflags"},
        {"hex8", "physobj_solidcolor"},
        {"hex8", "physobj_outlinecolor"},
        {"num", "physobj_maxbouncevel"},
        {"num", "physobj_rolly"},
        {"bool", "physobj_moving"},
        {"bool", "physobj_ballstopreset"},
        {"bool", "physobj_baseobj"},
        {"num", "physobj_align"},
        {"num", "peg_type", false, "peg_type"},
        {"bool", "peg_variable"},
        {"bool", "peg_crumble"},
        {"num", "mover_type", false, "choice_mover"},
        {"num", "mover_radius"},
        {"num", "mover_time"},
        {"num", "mover_radius2"},
        {"num", "mover_offset"},
        {"num", "mover_phase"},
        {"num", "mover_rotation"},
        {"num", "mover_moverotation"},
        {"num", "mover_pause1"},
        {"num", "mover_phase1"},
        {"num", "mover_pause2"},
        {"num", "mover_phase2"},
        {"num", "mover_postdelayphase"},
        {"num", "mover_maxangle"},
        // Round pegs and balls.
        {"num", "ball_radius"},
        // Polygons, bricks and boxes.
        {"bool", "poly_convex"},
        {"bool", "poly_imagetile"},
        {"bool", "poly_imagemirror"},
        {"num", "poly_growtype"},
        {"num", "poly_normaldir", false, "poly_normaldir"},
        {"num", "poly_rotation"},
        {"num", "poly_scale"},
        {"num", "poly_width"},
        {"num", "poly_height"},
        {"num", "brick_radius"},
        {"num", "brick_angle"},
        {"num", "brick_leftangle"},
        {"num", "brick_rightangle"},
        {"num", "brick_thickness"},
        {"num", "brick_rotation"},
        {"num", "brick_subdiv"},
        {"num", "brick_type"},
        {"bool", "brick_texflip"},
        {"num", "brick_anchor"},
        // Holes.
        {"bool", "hole_circular"},
        {"num", "hole_score"},
        {"num", "hole_outdelay"},
        // Emitters: curves are texts the curve program edits.
        {"string", "emitter_image"},
        {"num", "emitter_max"},
        {"string", "emitter_triggerobj"},
        {"bool", "emitter_triggersleep"},
        {"bool", "emitter_rateislooping"},
        {"num", "emitter_fastforward"},
        {"bool", "emitter_circular"},
        {"bool", "emitter_randomstart"},
        {"bool", "emitter_attached"},
        {"bool", "emitter_additive"},
        {"bool", "emitter_orientrottovel"},
        {"string", "emitter_rate"},
        {"string", "emitter_distrib"},
        {"string", "emitter_scale"},
        {"string", "emitter_scalevel"},
        {"string", "emitter_alpha"},
        {"string", "emitter_colorr"},
        {"string", "emitter_colorg"},
        {"string", "emitter_colorb"},
        {"string", "emitter_rotation"},
        {"string", "emitter_rotationvel"},
        {"string", "emitter_posx"},
        {"string", "emitter_posy"},
        {"string", "emitter_velx"},
        {"string", "emitter_vely"},
        {"num", "emitter_randrate"},
        {"num", "emitter_scalerand"},
        {"num", "emitter_alphafadeat"},
        {"num", "emitter_alphainto"},
        {"num", "emitter_duration"},
        {"num", "emitter_gravity"},
        {"num", "emitter_rotationrand"},
        {"num", "emitter_polarvel"},
        {"num", "emitter_polarvelrand"},
        {"num", "emitter_polaracc"},
        {"num", "emitter_velrot"},
        {"num", "emitter_velrotrand"},
        {"num", "emitter_velxrand"},
        {"num", "emitter_velyrand"},
        {"num", "emitter_accx"},
        {"num", "emitter_spiralcount"},
        {"num", "emitter_softwarerate"},
        {"num", "emitter_hardwarerate"},
        // The editor's own values.
        {"num", "grid_x", true},
        {"num", "grid_y", true},
        {"num", "grid_width", true},
        {"num", "grid_height", true},
        {"num", "grid_size", true},
        {"num", "grid_zoom", true},
        {"num", "brickdef_radius", true},
        {"num", "brickdef_angle", true},
        {"num", "brickdef_leftangle", true},
        {"num", "brickdef_rightangle", true},
        {"num", "brickdef_thickness", true},
        {"num", "brickdef_rotation", true},
        {"num", "brickdef_subdiv", true},
        {"num", "brickdef_type", true},
        {"hex6", "display_flags", true},
        {"hex6", "select_flags", true},
        {"num", "count_pegs", true},
        {"num", "count_ballpegs", true},
        {"num", "count_brickpegs", true},
    };
    return declarations;
}

const std::vector<Group>& Groups()
{
    static const std::vector<Group> groups = {
        {"Object",
         {{"X", "physobj_xpos"}, {"Y", "physobj_ypos"}, {"Id", "physobj_id"}, {"Image", "physobj_image"},
          {"Visible", "physobj_visible"}, {"Collide", "physobj_collidable"}, {"Bouncy", "physobj_bouncy"},
          {"Shadow", "physobj_drawshadow"}}},
        {"Object Drawing",
         {{"Image DX", "physobj_imagedx"}, {"Image DY", "physobj_imagedy"}, {"Image Rot", "physobj_imagerot"},
          {"Back", "physobj_background"}, {"Front", "physobj_foreground"}, {"Front 2", "physobj_foreground2"},
          {"Draw Sort", "physobj_drawsort"}, {"Draw Float", "physobj_drawfloat"}}},
        {"Object Details",
         {{"Logic", "physobj_logic"}, {"Sound", "physobj_sound"}, {"Sub Id", "physobj_subid"},
          {"Flippers", "physobj_flipperflags"}, {"Solid", "physobj_solidcolor"}, {"Outline", "physobj_outlinecolor"},
          {"Max Bounce", "physobj_maxbouncevel"}, {"Rolly", "physobj_rolly"}}},
        {"Object Flags",
         {{"Moving", "physobj_moving"}, {"Stop Reset", "physobj_ballstopreset"}, {"Base", "physobj_baseobj"},
          {"Align", "physobj_align"}}},
        {"Peg", {{"Peg Type", "peg_type"}, {"Variable", "peg_variable"}, {"Crumble", "peg_crumble"}}},
        {"Mover",
         {{"Type", "mover_type"}, {"Radius", "mover_radius"}, {"Time", "mover_time"}, {"Radius 2", "mover_radius2"},
          {"Offset", "mover_offset"}, {"Phase", "mover_phase"}, {"Rotation", "mover_rotation"},
          {"Move Rot", "mover_moverotation"}}},
        {"Mover Pauses",
         {{"Pause 1", "mover_pause1"}, {"Phase 1", "mover_phase1"}, {"Pause 2", "mover_pause2"},
          {"Phase 2", "mover_phase2"}, {"After Delay", "mover_postdelayphase"}, {"Max Angle", "mover_maxangle"}}},
        {"Ball", {{"Radius", "ball_radius"}}},
        {"Polygon",
         {{"Convex", "poly_convex"}, {"Tile", "poly_imagetile"}, {"Mirror", "poly_imagemirror"},
          {"Grow", "poly_growtype"}, {"Normal", "poly_normaldir"}, {"Rotation", "poly_rotation"},
          {"Scale", "poly_scale"}}},
        {"Box", {{"Width", "poly_width"}, {"Height", "poly_height"}}},
        {"Brick",
         {{"Radius", "brick_radius"}, {"Angle", "brick_angle"}, {"Left", "brick_leftangle"},
          {"Right", "brick_rightangle"}, {"Thickness", "brick_thickness"}, {"Rotation", "brick_rotation"},
          {"Subdiv", "brick_subdiv"}, {"Type", "brick_type"}}},
        {"Brick Ends", {{"Tex Flip", "brick_texflip"}, {"Anchor", "brick_anchor"}}},
        {"Hole", {{"Circular", "hole_circular"}, {"Score", "hole_score"}, {"Out Delay", "hole_outdelay"}}},
        {"Emitter",
         {{"Image", "emitter_image"}, {"Max", "emitter_max"}, {"Trigger", "emitter_triggerobj"},
          {"Sleep", "emitter_triggersleep"}, {"Looping", "emitter_rateislooping"}, {"Fast Fwd", "emitter_fastforward"},
          {"Circular", "emitter_circular"}, {"Rand Start", "emitter_randomstart"}}},
        {"Emitter Looks",
         {{"Attached", "emitter_attached"}, {"Additive", "emitter_additive"}, {"Orient", "emitter_orientrottovel"},
          {"Rate_CV", "emitter_rate"}, {"Distrib_CV", "emitter_distrib"}, {"Scale_CV", "emitter_scale"},
          {"ScaleV_CV", "emitter_scalevel"}, {"Alpha_CV", "emitter_alpha"}}},
        {"Emitter Curves",
         {{"Red_CV", "emitter_colorr"}, {"Green_CV", "emitter_colorg"}, {"Blue_CV", "emitter_colorb"},
          {"Rot_CV", "emitter_rotation"}, {"RotV_CV", "emitter_rotationvel"}, {"PosX_CV", "emitter_posx"},
          {"PosY_CV", "emitter_posy"}, {"VelX_CV", "emitter_velx"}}},
        {"Emitter Spread",
         {{"VelY_CV", "emitter_vely"}, {"Rate Rand", "emitter_randrate"}, {"Scale Rand", "emitter_scalerand"},
          {"Fade At", "emitter_alphafadeat"}, {"Fade Into", "emitter_alphainto"}, {"Duration", "emitter_duration"},
          {"Gravity", "emitter_gravity"}, {"Rot Rand", "emitter_rotationrand"}}},
        {"Emitter Motion",
         {{"Polar Vel", "emitter_polarvel"}, {"Polar Rand", "emitter_polarvelrand"}, {"Polar Acc", "emitter_polaracc"},
          {"Vel Rot", "emitter_velrot"}, {"VelRot Rand", "emitter_velrotrand"}, {"VelX Rand", "emitter_velxrand"},
          {"VelY Rand", "emitter_velyrand"}, {"Acc X", "emitter_accx"}}},
        {"Emitter Rates",
         {{"Spirals", "emitter_spiralcount"}, {"Soft Rate", "emitter_softwarerate"},
          {"Hard Rate", "emitter_hardwarerate"}}},
        {"Grid",
         {{"X", "grid_x"}, {"Y", "grid_y"}, {"Width", "grid_width"}, {"Height", "grid_height"}, {"Size", "grid_size"},
          {"Zoom", "grid_zoom"}}},
        {"Brick Defaults",
         {{"Radius", "brickdef_radius"}, {"Angle", "brickdef_angle"}, {"Left", "brickdef_leftangle"},
          {"Right", "brickdef_rightangle"}, {"Thickness", "brickdef_thickness"}, {"Rotation", "brickdef_rotation"},
          {"Subdiv", "brickdef_subdiv"}, {"Type", "brickdef_type"}}},
        {"Editor",
         {{"Display", "display_flags"}, {"Select", "select_flags"}, {"Pegs", "count_pegs"},
          {"Ball Pegs", "count_ballpegs"}, {"Brick Pegs", "count_brickpegs"}}},
    };
    return groups;
}

// The editor's keys, as the keyboard reference lists them.
const std::vector<Choice>& KeyboardHelp()
{
    static const std::vector<Choice> keys = {
        {"Ctrl+A", "one panel more (Shift: one less)"},
        {"Ctrl+C", "copy the selection"},
        {"Ctrl+D", "launcher frame view"},
        {"Ctrl+E", "leave the editor"},
        {"Ctrl+G, g", "grid on or off"},
        {"Ctrl+L", "load a level (Shift: the next level)"},
        {"Ctrl+M", "hide mover paths"},
        {"Ctrl+N", "clear the level"},
        {"Ctrl+O", "reload object images"},
        {"Ctrl+R", "older autosave (Shift: newer)"},
        {"Ctrl+S", "save the level"},
        {"Ctrl+T, t", "movers back to their start"},
        {"Ctrl+V", "paste under the mouse"},
        {"Ctrl+X", "cut the selection"},
        {"Ctrl+Z", "undo"},
        {"Space", "pause movers"},
        {"+ -", "zoom"},
        {",", "selection outlines on or off"},
        {".", "handles on or off"},
        {";", "multi place"},
        {"=", "spread mover phases"},
        {"?", "this list"},
        {"a", "autosave now"},
        {"b B v V", "brick joined to the current one (B V: drag its end)"},
        {"c", "copy the panel's group to the selection"},
        {"d D", "drag mode (D: centre drag)"},
        {"e", "join selected bricks"},
        {"f F r R", "mirror copies"},
        {"h H", "link or unlink a hole"},
        {"i I", "image drag mode (I: place an image)"},
        {"j J", "link or unlink movers"},
        {"k", "order mode"},
        {"l", "place a line"},
        {"m M", "show or hide mover paths"},
        {"n", "brick defaults from the current brick"},
        {"o", "object draw style"},
        {"p P", "polygon point (P: reverse polygons)"},
        {"q Q", "brick ring"},
        {"s", "single select"},
        {"u U", "view layer up or down"},
        {"w", "place an emitter"},
        {"z Z", "selection to the end or start of the list"},
        {"0..9", "paste buffer (Ctrl: store)"},
        {"Alt+E", "load the edited level"},
        {"Alt+arrows", "move the selection"},
        {"Alt+Z", "selection next to the current object"},
        {"arrows", "pan (Shift: fine)"},
        {"Page Up/Down", "placement kind or next object (Ctrl: panel group)"},
        {"Delete", "delete the selection"},
        {"Esc", "cancel"},
        {"Right click", "the panel's choices"},
    };
    return keys;
}

// A text the configuration reader reads back as written: quoted, without quotes or line breaks inside.
std::string Quoted(const std::string& text)
{
    for (const char c : text)
        if (c == '"' || c == '\n' || c == '\r' || c == '\\')
            throw std::invalid_argument("editor configuration: unreadable text " + text);
    return "\"" + text + "\"";
}

} // namespace

std::string LevelEditorConfigText()
{
    std::string text = "// The level editor's property panels: value types, choice lists and groups.\n"
                       "// Written by tools/catgen.\n\n";
    for (const ChoiceList& list : ChoiceLists()) {
        text += "Choice " + std::string(list.name) + " {\n";
        for (const Choice& choice : list.choices) {
            if (*choice.value == '\0')
                text += "    Sep: 5\n";
            else if (choice.label == nullptr)
                text += "    Val: " + std::string(choice.value) + "\n";
            else
                text += "    Val: " + std::string(choice.value) + ", " + Quoted(choice.label) + "\n";
        }
        text += "}\n\n";
    }
    text += "Choice help_keyboard {\n";
    for (const Choice& key : KeyboardHelp()) {
        std::string line = key.value;
        line.resize(std::max<std::size_t>(line.size() + 2, 14), ' ');
        text += "    Val1: " + Quoted(key.value) + ", " + Quoted(line + key.label) + "\n";
    }
    text += "}\n\n";
    for (const Declaration& declaration : Declarations()) {
        text += std::string(declaration.type) + ": " + declaration.property;
        if (declaration.global || declaration.choices != nullptr)
            text += declaration.global ? ", global" : ", local";
        if (declaration.choices != nullptr)
            text += ", " + std::string(declaration.choices);
        text += "\n";
    }
    for (const Group& group : Groups()) {
        if (group.entries.size() > GroupEntriesMax)
            throw std::invalid_argument("editor configuration: too many entries in " + std::string(group.name));
        text += "\nGroup " + Quoted(group.name) + " {\n";
        for (const Entry& entry : group.entries)
            text += "    Val: " + Quoted(entry.label) + ", " + entry.property + "\n";
        text += "}\n";
    }
    return text;
}

} // namespace Kova::CatGen
