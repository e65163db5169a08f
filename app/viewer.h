// The Linux viewer's additions: the picture's menu with its keys, which set
// the settings record (app/settings.h) or open a recording, the trigger level
// dragged on the picture with the mouse, the cursors placed with it
// (plot/cursors.h), the readout (plot/readout.h), and a file dropped on the
// picture played as a recording. The Linux viewer's entry calls them around the
// passes of the main loop; the Windows program does not.
#pragma once

#include "app/settings.h"
#include "app/toolkit/toolkit.h"

#include <cstdint>
#include <vector>

// The noise rejection the menu offers, in sample steps, rising.
const int HysteresisStepCount = 13;
extern const int32_t HysteresisSteps[HysteresisStepCount]; // 0, 1, 2, 3, 4, 6 ... 48, 64

// The reference voltages the menu offers, beside one of the user's own.
const int ReferenceChoiceCount = 3;
extern const double ReferenceChoices[ReferenceChoiceCount]; // 5.0, 3.3, 1.1

struct ViewerState {
    // The settings whose marks the menu shows, and what the left button
    // places (Cursors.Placing).
    SettingsRecord Shown;
    int32_t ShownPlacing = 0;
    // 1 while the level marker is held with the left button.
    int32_t Dragging = 0;
};

extern ViewerState Viewer;

// After StartUp: the picture's menu, the overlay, no cursors.
void StartViewerExtras();
// After each pass of the main loop: every input the picture view gathered,
// applied; the menu built again when the settings changed; the readout.
void RunViewerPass();
// The picture's menu, its marks following the settings.
void BuildViewMenu();
// One menu command, mouse press, drag or release.
void ApplyViewInput(const ViewInput& input);
