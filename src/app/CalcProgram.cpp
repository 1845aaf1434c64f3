#include "app/CalcProgram.h"

#include "shell/Settings.h"

namespace calc {

CalcProgram::CalcProgram(std::filesystem::path programDir, MessageBoxes& messages)
    : m_window(programDir), m_host(m_window, messages), m_store(m_host, programDir)
{
    m_host.attach(m_store);

    QObject::connect(&m_window, &face::CalcWindow::sizeChosen, &m_window,
                     [this](int size) { m_store.writeSizeKeys(size); });
    QObject::connect(&m_window, &face::CalcWindow::stayOnTopApplied, &m_window,
                     [this](bool on) { m_store.WriteSetting(keyOf(Setting::AlwaysTop), on ? "1" : "0"); });
    QObject::connect(&m_window, &face::CalcWindow::firstActivation, &m_window,
                     [this] { m_store.restorePositionAtFirstActivation(); });
    QObject::connect(&m_window, &face::CalcWindow::logSavedOnDeactivation, &m_window,
                     [this] { m_store.WriteMemory(); });
}

void CalcProgram::start()
{
    // Decided before the load, which creates the file on a first start.
    m_fileExistedAtStart = IniFile(settingsFilePath(m_store.programDir())).exists();
    m_window.setCentredUntilShown([this] { return !m_fileExistedAtStart || !m_store.flag(Setting::Position); });
    m_store.LoadSettings();
    m_window.show();
}

void CalcProgram::end()
{
    m_store.SaveSettings();
}

void CalcProgram::restore()
{
    m_window.RestoreApplication();
}

} // namespace calc
