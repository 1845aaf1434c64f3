#pragma once

#include "engine/EngineHost.h"

namespace calc::face {

// The options the face and its engine read, with the values they have before any settings file is
// loaded. The settings store owns them; the window and the calculator are given fresh copies
// whenever one of them changes.
struct FaceSettings
{
    EngineSettings engine;        // "Blink", "KeyDown", "Sound", "BuffObm", "ShowBtnF", "CBOkr", "EOkr", "TypeOkr"
    bool noKeyboard = false;      // "NoKeyboard": the face without its keys
    bool onlyDisplay = false;     // "OnlyDisplay": only the strip around the indicator
    bool fullFaceOnHover = false; // "ShowKeybMouse": the full face while the pointer is over the window
    bool opaqueOnHover = false;   // "NoAlphaMouse": opaque while the pointer is over the window
    bool showLog = false;         // "ShowLog": the log panel
    bool memoryLabel = false;     // "ShowMem": the memory label
    bool activityMark = false;    // "InAct": the activity mark
    bool windowButtons = true;    // "ShowSl": the stay-on-top and minimize buttons
    bool inactiveSegments = true; // "ShowNoActSeg": inactive indicator segments drawn underneath

    friend bool operator==(const FaceSettings&, const FaceSettings&) = default;
};

// What the face shows of the extended keys: the F mode, the "arc" prefix and the angle unit.
struct FunctionState
{
    bool fMode = false;
    bool arcMode = false;
    bool radians = false;
    friend bool operator==(const FunctionState&, const FunctionState&) = default;
};

} // namespace calc::face
