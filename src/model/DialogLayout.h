#pragma once
// Where the units of the four dialogs go at a DPI. The dialogs have fixed frames, so the boxes
// depend on the DPI alone. Design values are pixels at 96 DPI and appear only here. Units that
// the design places inside an untitled group frame are children of the dialog in Win32 (a group
// box forwards no notifications), so their boxes add the frame's offset, each value scaled once.
#include "model/Layout.h"

namespace model {

using model::Box;
using model::Scale;

constexpr Box ScaleBox(int x, int y, int w, int h, int dpi) {
    return {Scale(x, dpi), Scale(y, dpi), Scale(w, dpi), Scale(h, dpi)};
}
// A unit at (x, y) inside the frame that stands at (frameX, frameY) in the client area.
constexpr Box ScaleInFrame(int frameX, int frameY, int x, int y, int w, int h, int dpi) {
    return {Scale(frameX, dpi) + Scale(x, dpi), Scale(frameY, dpi) + Scale(y, dpi), Scale(w, dpi),
            Scale(h, dpi)};
}

// Outer sizes, title bar and frame included.
struct OuterSize {
    int w, h;
};
inline constexpr OuterSize kConnectSize{366, 143};
inline constexpr OuterSize kCreateTableSize{496, 313};
inline constexpr OuterSize kCreateIndexSize{378, 124};
inline constexpr OuterSize kCreateTriggerSize{455, 313};
inline constexpr OuterSize kExportSize{420, 228};

// The opened list and the closed box of every combo box together.
inline constexpr int kComboDroppedHeight = 160;

struct ConnectLayout {
    Box notice, nameLabel, nameBox, connectButton;
};
constexpr ConnectLayout LayoutConnect(int dpi) {
    return {ScaleBox(7, 8, 344, 32, dpi), ScaleBox(9, 50, 63, 24, dpi),
            ScaleBox(72, 50, 280, 24, dpi), ScaleBox(270, 87, 80, 24, dpi)};
}

struct CreateTableLayout {
    Box tableLabel, tableName, errorLabel, createButton, frame;
    Box fieldLabel, fieldName, typeLabel, typeBox, lengthLabel, lengthBox;
    Box defaultLabel, defaultBox, primaryKey, notNull, autoIncrement, deleteButton, saveButton;
    Box fieldList;
};
constexpr CreateTableLayout LayoutCreateTable(int dpi) {
    constexpr int fx = 2, fy = 31;
    return {ScaleBox(7, 4, 41, 24, dpi),
            ScaleBox(46, 4, 170, 24, dpi),
            ScaleBox(224, 4, 168, 24, dpi),
            ScaleBox(404, 3, 80, 24, dpi),
            ScaleBox(fx, fy, 486, 73, dpi),
            ScaleInFrame(fx, fy, 9, 11, 53, 22, dpi),
            ScaleInFrame(fx, fy, 63, 10, 119, 24, dpi),
            ScaleInFrame(fx, fy, 187, 11, 35, 24, dpi),
            ScaleInFrame(fx, fy, 222, 10, 100, kComboDroppedHeight, dpi),
            ScaleInFrame(fx, fy, 326, 11, 38, 24, dpi),
            ScaleInFrame(fx, fy, 367, 10, 112, 24, dpi),
            ScaleInFrame(fx, fy, 9, 39, 53, 24, dpi),
            ScaleInFrame(fx, fy, 63, 38, 119, 24, dpi),
            ScaleInFrame(fx, fy, 190, 39, 56, 24, dpi),
            ScaleInFrame(fx, fy, 243, 39, 51, 24, dpi),
            ScaleInFrame(fx, fy, 296, 39, 51, 24, dpi),
            ScaleInFrame(fx, fy, 360, 40, 56, 24, dpi),
            ScaleInFrame(fx, fy, 422, 39, 56, 24, dpi),
            ScaleBox(0, 106, 488, 176, dpi)};
}

// The error label is ours: a row below the design's two, where a listing SQLite refused is said.
struct CreateIndexLayout {
    Box tableLabel, tableBox, columnLabel, columnBox, nameLabel, nameBox, createButton, errorLabel;
};
constexpr CreateIndexLayout LayoutCreateIndex(int dpi) {
    return {ScaleBox(7, 7, 32, 24, dpi),    ScaleBox(40, 8, 144, kComboDroppedHeight, dpi),
            ScaleBox(192, 7, 32, 24, dpi),  ScaleBox(225, 8, 144, kComboDroppedHeight, dpi),
            ScaleBox(7, 39, 49, 24, dpi),   ScaleBox(57, 39, 207, 24, dpi),
            ScaleBox(285, 38, 80, 24, dpi), ScaleBox(7, 67, 358, 24, dpi)};
}

// The export dialog's units from the top down, the red label above the buttons.
struct ExportLayout {
    Box fileLabel, fileBox, browseButton, formatLabel, formatBox, encodingLabel, encodingBox,
        header, errorLabel, exportButton, cancelButton;
};
constexpr ExportLayout LayoutExport(int dpi) {
    return {ScaleBox(7, 10, 50, 24, dpi),   ScaleBox(58, 10, 256, 24, dpi),
            ScaleBox(322, 10, 80, 24, dpi), ScaleBox(7, 42, 50, 24, dpi),
            ScaleBox(58, 42, 120, kComboDroppedHeight, dpi),
            ScaleBox(7, 74, 50, 24, dpi),
            ScaleBox(58, 74, 256, kComboDroppedHeight, dpi),
            ScaleBox(58, 104, 120, 24, dpi), ScaleBox(7, 128, 395, 24, dpi),
            ScaleBox(236, 156, 80, 24, dpi), ScaleBox(322, 156, 80, 24, dpi)};
}

struct CreateTriggerLayout {
    Box nameLabel, nameBox, createButton, frame, whenLabel, tableBox, columnBox, eventBox,
        timingBox, sqlLabel, bodyBox, errorLabel;
};
constexpr CreateTriggerLayout LayoutCreateTrigger(int dpi) {
    constexpr int fx = 2, fy = 32;
    return {ScaleBox(6, 3, 64, 24, dpi),
            ScaleBox(72, 4, 272, 24, dpi),
            ScaleBox(364, 5, 80, 24, dpi),
            ScaleBox(fx, fy, 445, 224, dpi),
            ScaleInFrame(fx, fy, 8, 13, 30, 24, dpi),
            ScaleInFrame(fx, fy, 39, 14, 79, kComboDroppedHeight, dpi),
            ScaleInFrame(fx, fy, 120, 14, 118, kComboDroppedHeight, dpi),
            ScaleInFrame(fx, fy, 241, 14, 79, kComboDroppedHeight, dpi),
            ScaleInFrame(fx, fy, 323, 14, 59, kComboDroppedHeight, dpi),
            ScaleInFrame(fx, fy, 389, 13, 48, 24, dpi),
            ScaleInFrame(fx, fy, 5, 44, 433, 172, dpi),
            ScaleBox(8, 257, 432, 24, dpi)};
}

inline constexpr OuterSize kHistorySize{700, 440};

struct HistoryLayout {
    Box searchLabel, searchBox, thisDatabase, list, deleteButton, clearButton;
};
constexpr HistoryLayout LayoutHistory(int dpi) {
    return {ScaleBox(8, 12, 46, 22, dpi),   ScaleBox(56, 8, 380, 24, dpi),
            ScaleBox(450, 8, 220, 24, dpi), ScaleBox(8, 40, 668, 320, dpi),
            ScaleBox(496, 368, 84, 26, dpi), ScaleBox(592, 368, 84, 26, dpi)};
}

// The row editor: the fields in a scrolling panel, one row each from the top down, then the
// error label and the buttons.
inline constexpr OuterSize kRowEditorSize{560, 480};

struct RowEditorLayout {
    Box panel, errorLabel, reloadButton, saveButton, cancelButton;
};
constexpr RowEditorLayout LayoutRowEditor(int dpi) {
    return {ScaleBox(8, 8, 528, 360, dpi),   ScaleBox(8, 374, 528, 24, dpi),
            ScaleBox(8, 404, 96, 26, dpi),   ScaleBox(352, 404, 88, 26, dpi),
            ScaleBox(448, 404, 88, 26, dpi)};
}

// One field's units inside the panel, its top at y (design pixels from the panel's top, before
// scrolling). A blob field has its size in the box and its two buttons below it.
struct RowFieldLayout {
    Box label, type, box, nullBox, loadButton, saveButton;
    int height;  // design pixels to the next field's top
};
constexpr RowFieldLayout LayoutRowField(int y, bool multiLine, bool blob, int dpi) {
    const int boxHeight = multiLine ? 72 : 24;
    const int height = (blob ? 60 : boxHeight + 8);
    return {ScaleBox(6, y, 150, 22, dpi),
            ScaleBox(6, y + 20, 150, 18, dpi),
            ScaleBox(160, y, 280, boxHeight, dpi),
            ScaleBox(448, y, 56, 24, dpi),
            ScaleBox(160, y + 28, 136, 24, dpi),
            ScaleBox(304, y + 28, 136, 24, dpi),
            height + (blob || multiLine ? 0 : 16)};
}

inline constexpr OuterSize kImportCsvSize{622, 452};

struct ImportCsvLayout {
    Box fileLabel, fileBox, browseButton, encodingLabel, encodingBox, separatorLabel,
        separatorBox, header, tableLabel, tableBox, preview, errorLabel, importButton,
        cancelButton;
};
constexpr ImportCsvLayout LayoutImportCsv(int dpi) {
    return {ScaleBox(8, 12, 62, 22, dpi),    ScaleBox(72, 10, 428, 24, dpi),
            ScaleBox(508, 9, 90, 26, dpi),   ScaleBox(8, 44, 62, 22, dpi),
            ScaleBox(72, 42, 130, kComboDroppedHeight, dpi),
            ScaleBox(214, 44, 62, 22, dpi),
            ScaleBox(278, 42, 100, kComboDroppedHeight, dpi),
            ScaleBox(394, 42, 160, 24, dpi), ScaleBox(8, 76, 62, 22, dpi),
            ScaleBox(72, 74, 306, 24, dpi),  ScaleBox(8, 108, 590, 256, dpi),
            ScaleBox(8, 372, 400, 26, dpi),  ScaleBox(418, 372, 84, 26, dpi),
            ScaleBox(514, 372, 84, 26, dpi)};
}

}  // namespace model
