#pragma once

#include "face/FaceSettings.h"
#include "face/geometry/FaceGeometry.h"

#include <QList>
#include <QString>

#include <array>

class QColor;
class QWidget;

namespace calc {
class LogPanel;
class LogViewModel;
} // namespace calc

namespace calc::face {

class FaceLabel;
class PictureControl;

// What the window shows besides the face picture and the indicator, gathered for one refresh.
struct OverlayState
{
    FaceSettings settings;
    FunctionState functions;
    const FaceLayout* layout = nullptr;
    FaceForm form = FaceForm::Full;
    int faceTop = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    bool hoverFullFace = false;
    bool active = true;
    bool stayOnTop = false;
};

// The controls laid over the face: the function labels of the extended keys, the F button and the
// angle switch, the strip marks that stand in for them, the memory label, the log panel, the
// activity mark and the two window buttons. Children of the window; this class places them for a
// layout and shows each as the state asks.
class FaceOverlay
{
public:
    // What a press on one of the controls means to the window.
    enum class Role
    {
        FButton,
        AngleSwitch,
        StayOnTopButton,
        MinimizeButton,
        LogText,
        Other,
    };

    FaceOverlay(QWidget& window, LogViewModel& logView);

    Role roleOf(const QWidget* control) const;
    // Whether a click on the control does something (the F button, the angle switch, the window
    // buttons), as against moving the window or selecting text.
    bool actsOnClick(const QWidget* control) const;

    // Places and sizes every control for a layout; they keep their full-face places in every form.
    // A control's pictures and fonts are made when it is first shown for the layout: the default
    // face shows no text, and measuring text is what wakes the font machinery.
    void place(const FaceLayout& layout);
    // The controls a face form hides or brings back.
    void showForm(const OverlayState& state);
    // Shows every control as the state asks.
    void refresh(const OverlayState& state);

    // Until the window has been shown once every control stays hidden: Qt shows a window's
    // children before it maps the window, and showing a control is what first wakes the
    // accessibility layer, whose set-up would otherwise hold the window back.
    bool windowShown() const { return m_windowShown; }
    void noteWindowShown() { m_windowShown = true; }

    // The pictures of the controls are drawn again for another device pixel ratio.
    void setDevicePixelRatio(qreal ratio);

    void setMemoryCaption(const QString& caption);
    void setStayOnTop(bool on);
    void setActive(bool active);

    LogPanel* logPanel() const { return m_logPanel; }
    // The window buttons lie partly beside the face: the window's shape takes them in.
    QList<QWidget*> windowButtons() const;

private:
    // Every control made so far. Each sends its events through the window's event filter.
    QList<QWidget*> controls() const;
    // Makes what the controls the settings show need for the current layout (once per layout).
    void prepareShown(const FaceSettings& settings);
    FaceLabel* makeLabel(const QString& name, const QString& text, const QColor& colour, QWidget* below);
    void makeFunctionLabels();
    FaceLabel* memoryLabel();
    void makeStripMarks();
    void placeFunctionLabels(const FaceLayout& layout);
    void renderFunctionPictures(const FaceLayout& layout);
    void showMemoryCaptionFromLetters();
    void refreshStripMarks(const OverlayState& state);
    void refreshWindowButtons(const OverlayState& state);
    void refreshFunctionMarks(const OverlayState& state);
    static bool indicatorOnlyShown(const OverlayState& state);

    QWidget& m_window;
    bool m_windowShown = false;
    LogPanel* m_logPanel = nullptr;
    FaceLabel* m_memoryLabel = nullptr;
    QString m_memoryCaption;
    std::array<FaceLabel*, kFunctionLabelCount> m_labels{};
    FaceLabel* m_stripMarkF = nullptr;
    FaceLabel* m_stripMarkAngle = nullptr;
    PictureControl* m_fButtonUp = nullptr;
    PictureControl* m_fButtonDown = nullptr;
    PictureControl* m_switchRadians = nullptr;
    PictureControl* m_switchDegrees = nullptr;
    PictureControl* m_activity = nullptr;
    PictureControl* m_topButton = nullptr;
    PictureControl* m_minButton = nullptr;

    FaceLayout m_layout;
    qreal m_ratio = 1.0;
    struct Prepared
    {
        bool functions = false;
        bool activity = false;
        bool windowButtons = false;
        bool memory = false;
        bool log = false;
    } m_prepared;
    // The memory label shows its caption put together from letters made at build time (a fixed
    // size at ratio 1), so no font is opened for it; else it draws its text.
    bool m_memoryFromLetters = false;
};

} // namespace calc::face
