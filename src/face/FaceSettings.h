#pragma once

#include "engine/EngineHost.h"

namespace calc::face {

// The live values of the options the face and its engine read, with the values they have before
// any settings file is loaded. The window holds exactly one copy; whoever owns the options (the
// settings store) gives new values through CalcWindow::applySettings, which runs the change
// actions of the values that actually changed.
struct FaceSettings
{
    EngineSettings engine;      // "Blink", "KeyDown", "Sound", "BuffObm", "ShowBtnF", "CBOkr", "EOkr", "TypeOkr"
    bool noKeyboard = false;    // "NoKeyboard": the face without its keys
    bool onlyDisplay = false;   // "OnlyDisplay": only the strip around the indicator
    bool showKeybMouse = false; // "ShowKeybMouse": the full face while the pointer is over the window
    bool noAlphaMouse = false;  // "NoAlphaMouse": opaque while the pointer is over the window
    bool showLog = false;       // "ShowLog": the log panel
    bool showMem = false;       // "ShowMem": the memory label
    bool inAct = false;         // "InAct": the activity mark
    bool showSl = true;         // "ShowSl": the stay-on-top and minimize buttons
    bool showNoActSeg = true;   // "ShowNoActSeg": inactive indicator segments drawn underneath

    friend bool operator==(const FaceSettings&, const FaceSettings&) = default;
};

} // namespace calc::face
