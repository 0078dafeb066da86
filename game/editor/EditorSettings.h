#pragma once
// The level editor's settings file ("globals.dat"): the values the editor
// keeps from one run to the next, read and written without a board, and held
// to what the settings allow.

#include <array>
#include <cstdint>

namespace Kova {

class DataSync;

struct EditorGrid {
    bool on = false;
    int originX = 0;
    int originY = 0;
    int width = 5;
    int height = 5;
};

struct EditorBrickDefaults {
    float radius = 35;
    float angle = 30;
    float leftAngle = 0;
    float rightAngle = 0;
    float thickness = 20;
    float rotation = -90;
    int subdivisions = 2;
    int type = 0;
};

struct EditorView {
    float zoom = 1.0f;
    float panX = 0;
    float panY = 0;
    int viewLayer = 0;
    std::uint32_t displayMask = 0;
    std::uint32_t selectMask = 0;
    bool frameView = false;
    bool drawSelection = true;
    int handleDisplay = 1;
};

struct EditorSettings {
    static constexpr int Version = 2;
    static constexpr int PanelCountMax = 5;
    static constexpr int GridMin = 5;
    static constexpr int GridMax = 100;
    static constexpr float ZoomMin = 0.25f;
    static constexpr float ZoomMax = 20.0f;
    static constexpr int ViewLayers = 4;
    static constexpr int DrawStyles = 3;

    // Reads or writes the file's fields. Reading, false for a newer version, of which nothing more
    // is read; damaged bytes throw DataReaderException with what was read before them kept.
    bool Sync(DataSync& sync);
    // Values from a file held to their settings' ranges: a grid of 0 would divide by zero and
    // one above the grid picture's size would tile it forever.
    void Clamp();

    std::array<int, PanelCountMax> panelGroups{};
    int panelCount = 1;
    EditorGrid grid;
    EditorView view;
    EditorBrickDefaults brick;
    bool singleSelect = false;
    bool multiPlace = false;
    // The object draw style (images, images with outlines, outlines).
    int drawStyle = 0;
};

} // namespace Kova
