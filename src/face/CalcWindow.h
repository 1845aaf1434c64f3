#pragma once

#include "engine/CalcEngine.h"
#include "face/EngineBridge.h"
#include "face/FaceSettings.h"
#include "face/art/FaceArt.h"
#include "face/art/IndicatorRenderer.h"
#include "face/geometry/FaceGeometry.h"
#include "face/geometry/HitMap.h"
#include "log/LogBuilder.h"
#include "log/MemoLog.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;

namespace calc {
class LogPanel;
}

namespace calc::face {

class FaceLabel;
class PictureControl;

// The calculator's one window: a frameless picture of the calculator, see-through wherever the
// face is white, with the indicator, the extended-key controls, the memory label and the log panel
// laid over it. It owns the engine and the log and turns mouse presses on the face into keys.
class CalcWindow : public QWidget, private EngineFace
{
    Q_OBJECT
public:
    // programDir: the folder of the program, which holds "Sys" (the log file lives there).
    explicit CalcWindow(std::filesystem::path programDir, QWidget* parent = nullptr);
    ~CalcWindow() override;

    TCalcEngine& engine() { return m_engine; }
    EngineBridge& bridge() { return m_bridge; }
    MemoLog& memoLog() { return m_memo; }
    LogBuilder& logBuilder() { return m_builder; }
    LogPanel* logPanel() const { return m_logPanel; }

    // The live options; applySettings runs the change action of every option whose value changed.
    const FaceSettings& settings() const { return m_settings; }
    void applySettings(const FaceSettings& settings);

    // --- Sizes and layout
    // The checked size (1..4), 0 before the first layout.
    int currentSize() const { return m_size; }
    // ActionSize1Execute .. ActionSize4Execute.
    void ActionSizeExecute(int size);
    // One size smaller (direction < 0) or larger (> 0).
    void StepSize(int direction);
    const FaceLayout& layout() const { return m_layout; }
    FaceForm faceForm() const { return m_form; }
    int faceTop() const { return m_faceTop; }
    bool hoverFullFace() const { return m_hoverFullFace; }
    // The screen the layout measures; tests may pin it.
    QRect screenGeometry() const;
    void setScreenGeometryOverride(std::optional<QRect> geometry) { m_screenOverride = geometry; }

    // --- Hit map and press feedback (points in pixels of the face as shown, from its top left)
    // Returns true when the press hit no key and the window is to follow the pointer.
    bool Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, int x, int y);
    void ShowPressedKey() override;
    // The F button and the radians/degrees switch.
    void ImageBF0MouseDown(Qt::MouseButton button);
    void imgGR0MouseDown(Qt::MouseButton button);
    // The face as shown (Image1) and the face area of the key last hit.
    const QImage& faceImage() const { return m_face; }
    std::optional<KeyRect> pressedKey() const { return m_pressedKey; }
    QRect pressedKeyArea() const;

    // --- Indicator
    void DrawIndicator(const std::string& text) override;
    const QImage& indicatorImage() const { return m_indicator; }
    QRect indicatorRect() const { return QRect(m_indicatorPos, m_indicator.size()); }

    // --- Marks and repaint
    void UpdateFunctionMarks();
    void FormPaint();
    // Until the window is first shown, every paint centres it on the screen while rule() holds
    // (the settings say there is no stored place to open at).
    void setCentredUntilShown(std::function<bool()> rule) { m_centreRule = std::move(rule); }

    // --- Pointer poll (full face on hover); runs only while an option that uses it is on.
    void TimerKeybShowMTimer();
    const QTimer& hoverTimer() const { return m_hoverTimer; }

    // --- Activation and the log file
    void FormActivate();
    void ApplicationEvents1Activate();
    void ApplicationEvents1Deactivate();
    bool isAppActive() const { return m_appActive; }
    std::filesystem::path logFilePath() const;
    bool LoadLogFile();
    bool SaveLogFile();

    // --- Controls (for the other parts of the program and for tests)
    FaceLabel* functionLabel(FunctionLabel label) const { return m_labels[static_cast<std::size_t>(label)]; }
    FaceLabel* memoryLabel() const { return m_memoryLabel; }
    FaceLabel* labelF() const { return m_labelF; }
    FaceLabel* labelGR() const { return m_labelGR; }
    PictureControl* fButtonPicture(bool pressed) const { return pressed ? m_bf1 : m_bf0; }
    PictureControl* switchPicture(bool radians) const { return radians ? m_gr0 : m_gr1; }
    PictureControl* activityMark() const { return m_activity; }
    PictureControl* stayOnTopButton() const { return m_topButton; }
    PictureControl* minimizeButton() const { return m_minButton; }

    // --- The pop-up menu
    QMenu* popupMenu() const { return m_menu; }
    QAction* actionTop() const { return m_actionTop; }           // N8 "Поверх всех окон"
    QAction* actionMinimize() const { return m_actionMinimize; } // N1 "Свернуть" / "Развернуть"
    QAction* actionSize(int size) const { return m_actionSize[static_cast<std::size_t>(size - 1)]; }
    QAction* actionSettings() const { return m_actionSettings; }
    QAction* actionCopy() const { return m_actionCopy; }
    QAction* actionPaste() const { return m_actionPaste; }
    QAction* actionHelp() const { return m_actionHelp; }
    QAction* actionExamples() const { return m_actionExamples; }
    QAction* actionDjvu() const { return m_actionDjvu; }
    QAction* actionAbout() const { return m_actionAbout; }
    QAction* actionExit() const { return m_actionExit; }
    // True while the window counts as shown (N1 reads "Свернуть").
    bool isShownState() const;
    // ActionTopExecute: applies the stay-on-top state of actionTop() to the window.
    void ActionTopExecute();
    // Brings a minimized window back and to the front (the restore request of a second copy).
    void RestoreApplication();
    // Whether the tray icon is shown; while it is, a paint leaves the minimize item's caption alone.
    void setTrayIconVisible(bool visible) { m_trayIconVisible = visible; }

    static const QString kMinimizeCaption; // "Свернуть"
    static const QString kRestoreCaption;  // "Развернуть"

signals:
    // A size was laid out: the size keys are to be written.
    void sizeChosen(int size);
    // ActionTopExecute applied the stay-on-top state: "AlwaysTop" is to be written.
    void stayOnTopApplied(bool on);
    // The first activation of the window, before its own work: the stored place is to be restored.
    void firstActivation();
    // The log was saved on deactivation: the memory is to be written too.
    void logSavedOnDeactivation();
    // One poll of the pointer ran while the window was shown; inside tells where the pointer was.
    void pointerPolled(bool inside);
    // "Выход", or the window was closed.
    void exitRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EngineSettings engineSettings() const override { return m_settings.engine; }
    void setMemoryCaption(const std::string& caption) override;

    void createControls();
    void createMenu();
    void placeControls();
    void placeFunctionLabels();
    void renderControlPictures();
    void updateMask();
    void repaintWindow();
    void updateHoverTimer();
    void beginDrag(const QPoint& globalPos);
    QSize faceSize() const { return QSize(m_layout.width, m_layout.height); }
    int indicatorSize() const { return m_layout.size; }

    std::filesystem::path m_programDir;
    FaceSettings m_settings;

    EngineBridge m_bridge;
    TCalcEngine m_engine;
    MemoLog m_memo;
    LogBuilder m_builder;

    FaceArt m_art;
    IndicatorRenderer m_indicatorRenderer;

    int m_size = 0;
    FaceLayout m_layout;
    FaceForm m_form = FaceForm::Full;
    int m_faceTop = 0;
    bool m_hoverFullFace = false;
    std::optional<QRect> m_screenOverride;

    QImage m_face; // Image1: the face as shown, keys drawn pressed and released on it
    QImage m_indicator;
    QPoint m_indicatorPos;
    std::optional<KeyRect> m_pressedKey;

    LogPanel* m_logPanel = nullptr;
    FaceLabel* m_memoryLabel = nullptr;
    std::array<FaceLabel*, kFunctionLabelCount> m_labels{};
    FaceLabel* m_labelF = nullptr;
    FaceLabel* m_labelGR = nullptr;
    PictureControl* m_bf0 = nullptr;
    PictureControl* m_bf1 = nullptr;
    PictureControl* m_gr0 = nullptr;
    PictureControl* m_gr1 = nullptr;
    PictureControl* m_activity = nullptr;
    PictureControl* m_topButton = nullptr;
    PictureControl* m_minButton = nullptr;

    QTimer m_hoverTimer;

    QMenu* m_menu = nullptr;
    QAction* m_actionTop = nullptr;
    QAction* m_actionMinimize = nullptr;
    std::array<QAction*, 4> m_actionSize{};
    QActionGroup* m_sizeGroup = nullptr;
    QAction* m_actionSettings = nullptr;
    QAction* m_actionCopy = nullptr;
    QAction* m_actionPaste = nullptr;
    QAction* m_actionHelp = nullptr;
    QAction* m_actionExamples = nullptr;
    QAction* m_actionDjvu = nullptr;
    QAction* m_actionAbout = nullptr;
    QAction* m_actionExit = nullptr;

    std::function<bool()> m_centreRule;
    bool m_trayIconVisible = false;
    bool m_shownOnce = false;
    bool m_appActive = true;
    bool m_firstActivationDone = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace calc::face
