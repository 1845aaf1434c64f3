/*
 * Puts the running calculator together and decides which object hears which. User input from the
 * face, the keyboard, the menu and the tray goes to the command router, which acts on the
 * calculator, the settings or the window controller; changes come back to the window, the menu and
 * the tray as signals. The constructor makes the connections and pushes the first state to the
 * views, start() then loads the stored values and shows the window, and end() saves. The settings
 * dialog is the one window built later, so code that touches it has to allow for a null pointer.
 */
#include "app/CalcProgram.h"

#include "app/MessageBoxes.h"
#include "app/QtTranslations.h"
#include "log/ui/LogPanel.h"
#include "shell/Settings.h"
#include "shell/sound/SoundPlayer.h"
#include "util/Text.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace calc {

// Members are built in the order the class declares them, whatever order this list has. Several
// take references to earlier ones: the window needs the calculator's log view, the settings model
// needs the store inside m_settings, and the router needs m_otherWindows, which is initialized in
// the class itself. Keep that order when moving a declaration. The sound callback holds messages
// by reference, so the message boxes must outlive this object.
CalcProgram::CalcProgram(const ProgramFolders& folders, MessageBoxes& messages, platform::Platform& platform)
    : m_platform(platform), m_calculator(folders), m_window(m_calculator.logView(), folders.cacheFolder),
      m_controller(m_window, platform), m_look(m_window, platform), m_numLock(platform),
      m_keySound(soundBackendFile(folders.moduleFolder), [&messages](const std::string& text) { messages.show(text); }),
      m_settings(folders, SettingsTargets{m_calculator, m_window, m_controller, m_look, m_numLock, m_keySound, messages,
                                          platform}),
      m_settingsModel(m_settings.store(), m_settings),
      m_about(QString::fromStdString(HelpFiles::helpFolder(folders).string())),
      m_helpFiles(folders, platform, messages),
      m_router(m_calculator, m_settings, m_controller, m_numLock,
               HelpTargets{m_help, m_about, m_helpFiles, m_otherWindows}, m_settingsModel),
      m_keyboard(m_window, m_settings.store(), platform)
{
    installQtTranslations();
    // The assignment replaces the whole bridge the calculator was built with, so the focus
    // callback has to be set after it.
    m_calculator.clipboard() = input::ClipboardBridge(&platform);
    m_calculator.clipboard().setFocusWindow([this] { m_window.activateWindow(); });
    connectCalculatorToWindow();
    connectInputToRouter();
    connectControllerToMenuAndStore();
    connectSettingsDialog();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &CalcProgram::applicationStateChanged);
    m_platform.watchPointerPresses([this](platform::WindowId window) { pressedOnWindow(window); });
    // The settings dialog does not exist yet; settingsDialog() installs the same filter when it
    // makes one.
    m_about.installEventFilter(this);

    // The connections carry only later changes, so the present indicator, caption and settings are
    // pushed to the views once here, after the wiring.
    m_calculator.redrawIndicator();
    m_window.showMemoryCaption(m_calculator.memoryCaption());
    m_settings.applyAll();
}

CalcProgram::~CalcProgram()
{
    // The platform is held by reference and outlives this object, while the callback captures
    // this; left in place, it would call into a destroyed program at the next press.
    m_platform.watchPointerPresses(nullptr);
}

void CalcProgram::pressedOnWindow(quintptr window)
{
    SettingsDialog* dialog = m_settingsDialog.get();
    // internalWinId() is 0 until the native window exists, so without the test for 0 an unknown
    // window would match a calculator not yet created. Unlike winId(), it does not create the
    // native window merely by being asked.
    if (window == 0 || window != m_window.internalWinId() || !dialog || !dialog->isVisible())
        return;
    // The dialog counts as out of sight when it is minimized, has no window handle or is not
    // exposed. A single one of these is enough to go on and bring it back.
    const QWindow* handle = dialog->windowHandle();
    if (!dialog->isMinimized() && handle && handle->isExposed())
        return; // in sight: the toolkit hands the activation to it by itself
    m_platform.moveToCurrentDesktop(dialog->winId());
    dialog->showNormal();
    dialog->raise();
    dialog->activateWindow();
    m_platform.bringToFront(dialog->winId());
}

// The show event comes after the native window is made and before it is mapped, when the window
// manager has not yet framed it.
bool CalcProgram::eventFilter(QObject* watched, QEvent* event)
{
    // Before the dialog is made get() is null and matches no watched object. The event is only
    // observed: the base class returns false, so the showing goes on as usual.
    if (event->type() == QEvent::Show && (watched == &m_about || watched == m_settingsDialog.get()))
        m_platform.offerCloseOnly(static_cast<QWidget*>(watched)->winId());
    return QObject::eventFilter(watched, event);
}

void CalcProgram::connectCalculatorToWindow()
{
    face::CalcWindow* w = &m_window;
    connect(&m_calculator, &Calculator::indicatorChanged, w, &face::CalcWindow::showIndicator);
    connect(&m_calculator, &Calculator::memoryCaptionChanged, w, &face::CalcWindow::showMemoryCaption);
    connect(&m_calculator, &Calculator::functionStateChanged, w, &face::CalcWindow::showFunctionState);
    connect(&m_calculator, &Calculator::keyShownPressed, w, &face::CalcWindow::showPressedKey);
    // The window's shape in device pixels goes to the desktop as the window gives it.
    connect(w, &face::CalcWindow::deviceShapeChanged, this, [this](const QRegion& shape) {
        // Iterating a QRegion yields rectangles that do not overlap; an empty region sends an
        // empty list.
        std::vector<platform::ScreenRect> rects;
        for (const QRect& part : shape)
            rects.push_back({part.x(), part.y(), part.width(), part.height()});
        m_platform.setDeviceShape(m_window.winId(), rects);
    });
}

void CalcProgram::connectInputToRouter()
{
    using face::CalcWindow;
    // A face press and a keyboard press meet in the router. The keyboard's way has an extra leg:
    // the router answers with faceKeyHeld and faceKeyLetGo, connected back to the window below, so
    // that it can show the key held. The lambdas supply a command where the signal names none.
    CommandRouter* r = &m_router;
    connect(&m_window, &CalcWindow::facePressed, r, &CommandRouter::pressFace);
    connect(&m_window, &CalcWindow::faceReleased, r, &CommandRouter::releaseFace);
    connect(&m_window, &CalcWindow::fButtonPressed, r, &CommandRouter::pressFButton);
    connect(&m_window, &CalcWindow::angleSwitchPressed, r, &CommandRouter::pressAngleSwitch);
    connect(&m_window, &CalcWindow::stayOnTopClicked, r, [r] { r->execute(Command::StayOnTop); });
    connect(&m_window, &CalcWindow::minimizeClicked, r, [r] { r->execute(Command::MinimizeRestore); });
    connect(&m_window, &CalcWindow::closeRequested, r, [r] { r->execute(Command::Exit); });
    connect(&m_window, &CalcWindow::menuRequested, &m_menu, [this](const QPoint& at) { m_menu.popup(at); });
    connect(&m_menu, &PopupMenu::commandTriggered, r, &CommandRouter::execute);
    connect(&m_tray, &TrayIcon::restoreRequested, r, &CommandRouter::restoreFromTray);
    connect(&m_tray, &TrayIcon::menuRequested, &m_menu, [this](const QPoint& at) { m_menu.popup(at); });
    connect(r, &CommandRouter::exitRequested, this, &CalcProgram::exitRequested);
    connect(m_window.logPanel(), &LogPanel::scrollLockToggleRequested, r, [r] { r->execute(Command::LogScrollLock); });
    connect(&m_keyboard, &input::KeyboardHook::commandRequested, r, &CommandRouter::execute);
    connect(&m_keyboard, &input::KeyboardHook::faceKeyPressed, r, &CommandRouter::pressKeyboardKey);
    connect(&m_keyboard, &input::KeyboardHook::faceKeyReleased, r, &CommandRouter::releaseKeyboardKey);
    connect(r, &CommandRouter::faceKeyHeld, &m_window, &CalcWindow::showKeyHeld);
    connect(r, &CommandRouter::faceKeyLetGo, &m_window, &CalcWindow::showKeyLetGo);
    connect(&m_keyboard, &input::KeyboardHook::numLockUsedAsKey, &m_numLock, &NumLockActivation::noteUsedAsKey);
    m_keyboard.setOtherWindows(&m_otherWindows);
    m_keyboard.install();
    connect(&m_about, &AboutBox::linkPressed, r, &CommandRouter::openAboutLink);
}

void CalcProgram::connectControllerToMenuAndStore()
{
    connect(&m_controller, &WindowController::checkedSizeChanged, &m_menu, &PopupMenu::showCheckedSize);
    connect(&m_controller, &WindowController::stayOnTopChanged, &m_menu, &PopupMenu::showStayOnTop);
    connect(&m_controller, &WindowController::trayIconVisibilityChanged, &m_tray, &TrayIcon::setVisible);
    // The caption is read back from the controller at each change, and the hover look is told true
    // for ShowState::Shown alone.
    connect(&m_controller, &WindowController::showStateChanged, this, [this](ShowState state) {
        m_menu.showMinimizeCaption(m_controller.minimizeCaption());
        m_look.setWindowShown(state == ShowState::Shown);
    });
    connect(&m_controller, &WindowController::laidOut, this, [this] {
        // The log view follows the newest lines unless the user locked it.
        if (!m_calculator.logView().scrollLocked())
            m_calculator.refreshLogView();
    });
    connect(&m_controller, &WindowController::firstActivation, this, [this] {
        m_settings.recordLiveValues();
        m_settings.store().restorePositionAtFirstActivation();
        m_calculator.logView().firstActivation();
    });
    connect(&m_look, &HoverLook::fullFaceChanged, &m_controller, &WindowController::showFullFaceOnHover);
    connect(&m_numLock, &NumLockActivation::switchedOffByUser, &m_controller, &WindowController::answerActivationKey);
}

void CalcProgram::applicationStateChanged(Qt::ApplicationState state)
{
    // Only the step from active to inactive runs the second branch. Going from active to inactive
    // and then to hidden saves once, because the second change finds m_applicationActive already
    // false. The flag starts true, so a loss of activation counts even if no active state was
    // reported before it.
    if (state == Qt::ApplicationActive) {
        m_applicationActive = true;
        m_window.showActive(true);
        m_keyboard.applicationActivated();
    } else if (m_applicationActive) {
        m_applicationActive = false;
        m_window.showActive(false);
        if (m_calculator.saveLogOnDeactivation()) {
            // The live values go into the store first, so that writeMemory() does not write older
            // ones. Both steps are skipped when the log was not saved.
            m_settings.recordLiveValues();
            m_settings.store().writeMemory();
        }
    }
}

void CalcProgram::connectSettingsDialog()
{
    connect(&m_router, &CommandRouter::settingsRequested, this, &CalcProgram::openSettings);
    connect(&m_calculator, &Calculator::keySoundRequested, &m_keySound, &KeySound::playKey);
}

SettingsDialog& CalcProgram::settingsDialog()
{
    // Returning early also keeps the connections below single; made again on each call, they would
    // deliver every edit several times.
    if (m_settingsDialog)
        return *m_settingsDialog;
    m_settingsDialog = std::make_unique<SettingsDialog>(m_settingsModel);
    SettingsDialog* d = m_settingsDialog.get();
    CommandRouter* r = &m_router;
    connect(d, &SettingsDialog::edited, r, &CommandRouter::editSetting);
    connect(d, &SettingsDialog::presetClicked, r, &CommandRouter::applySettingsPreset);
    connect(d, &SettingsDialog::soundFileChosen, r, &CommandRouter::chooseSoundFile);
    connect(d, &SettingsDialog::closed, r, &CommandRouter::settingsClosed);
    m_settings.attachDialog(d);
    // Installed before the dialog is first shown, or eventFilter() would miss that first show
    // event.
    d->installEventFilter(this);
    return *d;
}

void CalcProgram::openSettings()
{
    // The check runs before refresh(), so the dialog is filled after the autorun state has been
    // looked at.
    m_settingsModel.checkAutorun();
    SettingsDialog& dialog = settingsDialog();
    dialog.refresh();
    // Subtracting the dialog's own centre turns the screen's centre into a top left corner. On a
    // 1920x1080 screen at the origin, a 400x300 dialog moves to (959 - 199, 539 - 149) = (760,
    // 390). Without a primary screen it keeps its place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

void CalcProgram::start()
{
    SettingsStore& store = m_settings.store();
    // Decided before the load, which creates the file on a first start.
    m_fileExistedAtStart = IniFile(settingsFilePath(store.folders())).exists();
    // The callback reads the store when the controller asks, not at this line, so a question that
    // comes after load() sees the loaded Position flag.
    m_controller.setCentredUntilShown(
        [this, &store] { return !m_fileExistedAtStart || !store.flag(Setting::Position); });
    // NumLock's light before any press of the start: synthesized presses are processed later.
    const bool numLockWasOn = m_platform.numLockOn();
    // Comes before load(), so that on a first start the store already holds the live values when
    // the file is created.
    m_settings.recordLiveValues();
    m_calculator.loadLogFile();
    store.load();
    if (!m_fileExistedAtStart) {
        // The place the window opens at on a first start is kept for the next one.
        m_settings.recordLiveValues();
        store.writeWindowPosition();
    }
    // The file name comes from the store, so this has to follow load(). The window is shown last,
    // when the stored values have been loaded.
    openStoredKeySound();
    m_numLock.settleAtStart(numLockWasOn);
    m_controller.showFirstTime();
}

void CalcProgram::openStoredKeySound()
{
    const SettingsStore& store = m_settings.store();
    // The name is joined as text: a stored absolute path must not escape the sound folder.
    const std::filesystem::path file = store.folders().soundFolder / text::pathFromUtf8(store.text(Setting::FileSound));
    // With an error code the check returns false for a missing or unreachable file instead of
    // throwing; no sound is opened then, and the start goes on.
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec))
        m_keySound.open(file);
}

void CalcProgram::end()
{
    m_settings.saveAll();
}

void CalcProgram::restore()
{
    m_controller.restore();
}

} // namespace calc
