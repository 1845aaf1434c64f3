#pragma once

#include <QObject>
#include <QTimer>

namespace calc::face {
class CalcWindow;
}

namespace calc::platform {
class Platform;
}

namespace calc {

// How the window looks, and how it changes while the pointer is over it: translucent at a level
// ("Alpha", "AlphaValue"), opaque under the pointer ("NoAlphaMouse"), the full face on hover
// ("ShowKeybMouse"). It follows the pointer through the window's enter and leave events, and looks
// at the pointer itself once when the window is shown or an option turns on. Only while the pointer
// rests over the window's rectangle but off its shape (no event tells when it leaves the rectangle)
// does it look again every so often.
class HoverLook : public QObject
{
    Q_OBJECT
public:
    HoverLook(face::CalcWindow& window, platform::Platform& platform, QObject* parent = nullptr);

    // The window is opaque, or translucent at the level 0..100.
    void setTranslucency(bool on, int level);
    // The whole window's opacity for a level 0..100: 38 (barely seen) to 255 (opaque).
    static constexpr int opacityOf(int level) { return level * 217 / 100 + 38; }
    // The options that follow the pointer.
    void setPointerOptions(bool fullFaceOnHover, bool opaqueOnHover);
    // Shown in its normal state (not minimized): only then does the pointer count.
    void setWindowShown(bool shown) { m_windowShown = shown; }

    bool hoverOpaque() const { return m_hoverOpaque; }
    bool hoverFullFace() const { return m_hoverFullFace; }

    // One look at where the pointer is.
    void pollPointer();
    // Runs only while the pointer is over the window's rectangle outside its shape.
    const QTimer& pointerTimer() const { return m_pointerTimer; }
    static constexpr int kPointerPollMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The full face is to be shown (the pointer came over the window) or the reduced one again.
    void fullFaceChanged(bool full);
    // One poll of the pointer ran while the window was shown; inside tells where the pointer was.
    void pointerPolled(bool inside);

private:
    bool followsPointer() const { return m_fullFaceOnHover || m_opaqueOnHover; }
    // overShape: an enter event said the pointer is over the window itself.
    void lookAtPointer(bool overShape);
    void pointerIsInside(bool inside);
    void applyLook(bool translucent);
    void setHoverFullFace(bool full);

    face::CalcWindow& m_window;
    platform::Platform& m_platform;
    bool m_windowShown = true;

    bool m_translucent = false;
    int m_level = 50;
    bool m_hoverOpaque = false;
    bool m_lookTranslucent = false;
    int m_lookOpacity = 255;

    bool m_fullFaceOnHover = false;
    bool m_opaqueOnHover = false;
    bool m_hoverFullFace = false;
    QTimer m_pointerTimer;
};

} // namespace calc
