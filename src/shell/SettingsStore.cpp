#include "shell/SettingsStore.h"

#include <algorithm>
#include <system_error>

namespace calc {

namespace {

std::size_t indexOf(Setting id)
{
    return static_cast<std::size_t>(id);
}

bool isHostHomed(Setting id)
{
    return definitionOf(id).home == SettingHome::Host;
}

// 1..4 for "Size1".."Size4", 0 for every other setting.
int sizeNumber(Setting id)
{
    switch (id) {
    case Setting::Size1:
        return 1;
    case Setting::Size2:
        return 2;
    case Setting::Size3:
        return 3;
    case Setting::Size4:
        return 4;
    default:
        return 0;
    }
}

Setting sizeSetting(int size)
{
    return static_cast<Setting>(indexOf(Setting::Size1) + static_cast<std::size_t>(size - 1));
}

int clampToControl(Setting id, int value)
{
    switch (id) {
    case Setting::AlphaValue:
        return std::clamp(value, 0, 100);
    case Setting::EOkr:
        return std::clamp(value, -7, 7);
    case Setting::TypeOkr:
        return value >= 0 && value <= 4 ? value : -1;
    default:
        return value;
    }
}

std::vector<std::string> allKeys()
{
    std::vector<std::string> keys;
    for (const SettingDef& def : kSettingTable)
        keys.emplace_back(def.key);
    return keys;
}

} // namespace

SettingsStore::SettingsStore(SettingsHost& host, std::filesystem::path programDir)
    : m_host(host), m_programDir(std::move(programDir)), m_ini(settingsFilePath(m_programDir), allKeys())
{
    for (const SettingDef& def : kSettingTable) {
        Value& value = m_values[indexOf(def.id)];
        switch (def.form) {
        case SettingForm::Flag:
        case SettingForm::FlagExactlyOne:
            value.on = def.initialText == "1";
            break;
        case SettingForm::Integer:
            value.number = parseInteger(def.initialText).value_or(0);
            break;
        case SettingForm::Text:
        case SettingForm::Memory:
            value.text = std::string(def.initialText);
            break;
        }
    }
}

bool SettingsStore::flag(Setting id) const
{
    if (const int size = sizeNumber(id))
        return m_host.checkedSize() == size;
    if (id == Setting::AlwaysTop)
        return m_host.stayOnTop();
    if (id == Setting::Rad_Gr)
        return m_host.radians();
    return m_values[indexOf(id)].on;
}

int SettingsStore::integer(Setting id) const
{
    if (id == Setting::PositionTop)
        return m_host.windowPosition().top;
    if (id == Setting::PositionLeft)
        return m_host.windowPosition().left;
    return m_values[indexOf(id)].number;
}

const std::string& SettingsStore::text(Setting id) const
{
    return m_values[indexOf(id)].text;
}

MemoryValue SettingsStore::memory() const
{
    return m_host.memory();
}

std::string SettingsStore::valueText(Setting id) const
{
    switch (definitionOf(id).form) {
    case SettingForm::Flag:
    case SettingForm::FlagExactlyOne:
        return flag(id) ? "1" : "0";
    case SettingForm::Integer:
        return std::to_string(integer(id));
    case SettingForm::Text:
        return text(id);
    case SettingForm::Memory:
        return memoryText(memory());
    }
    return {};
}

bool SettingsStore::setFlag(Setting id, bool on)
{
    if (isHostHomed(id))
        return setHostFlag(id, on);
    Value& value = m_values[indexOf(id)];
    if (value.on == on)
        return false;
    value.on = on;
    changeAction(id);
    return true;
}

bool SettingsStore::setInteger(Setting id, int number)
{
    number = clampToControl(id, number);
    if (isHostHomed(id))
        return setHostInteger(id, number);
    Value& value = m_values[indexOf(id)];
    if (value.number == number)
        return false;
    value.number = number;
    changeAction(id);
    return true;
}

bool SettingsStore::setText(Setting id, std::string text)
{
    Value& value = m_values[indexOf(id)];
    if (value.text == text)
        return false;
    value.text = std::move(text);
    changeAction(id);
    return true;
}

bool SettingsStore::setMemory(const MemoryValue& memory)
{
    if (m_host.memory() == memory || !m_host.setMemory(memory))
        return false;
    m_host.settingChanged(Setting::RM);
    return true;
}

bool SettingsStore::setHostFlag(Setting id, bool on)
{
    if (flag(id) == on)
        return false;
    if (const int size = sizeNumber(id)) {
        // Choosing a size is running its command, which checks it, unchecks the others and
        // comes back through recordChosenSize with the notification.
        if (on) {
            m_host.chooseSize(size);
            return true;
        }
        m_host.uncheckSize(size);
    } else if (id == Setting::AlwaysTop) {
        applyStayOnTop(on);
    } else if (id == Setting::Rad_Gr) {
        m_host.setRadians(on);
    }
    m_host.settingChanged(id);
    return true;
}

bool SettingsStore::setHostInteger(Setting id, int value)
{
    WindowPosition position = m_host.windowPosition();
    int& coordinate = id == Setting::PositionTop ? position.top : position.left;
    if (coordinate == value)
        return false;
    coordinate = value;
    m_host.setWindowPosition(position);
    m_host.settingChanged(id);
    return true;
}

void SettingsStore::changeAction(Setting id)
{
    switch (id) {
    case Setting::Tray:
    case Setting::NoCopyPrg:
    case Setting::Position:
        writeSetting(keyOf(id), valueText(id));
        break;
    case Setting::NumLock:
        // Switching it off does nothing here: the watch stops at its next tick.
        if (flag(id)) {
            m_host.pressNumLock();
            m_host.startNumLockWatch();
        }
        break;
    default:
        break;
    }
    m_host.settingChanged(id);
}

std::string SettingsStore::readSetting(std::string_view key, std::string_view defaultText) const
{
    return m_ini.read(kSettingsSection, key, defaultText);
}

bool SettingsStore::writeSetting(std::string_view key, std::string_view value)
{
    if (m_ini.write(kSettingsSection, key, value))
        return true;
    reportWriteFailure();
    return false;
}

void SettingsStore::reportWriteFailure()
{
    // A file that cannot be written fails again at every later write; the user hears it once.
    if (m_writeFailureReported)
        return;
    m_writeFailureReported = true;
    m_host.showMessage(writeFailedMessage(m_ini.path()));
}

bool SettingsStore::commitWrites()
{
    if (m_ini.commitBatch())
        return true;
    reportWriteFailure();
    return false;
}

void SettingsStore::recordChosenSize(int size)
{
    writeSizeKeys(size);
    m_host.settingChanged(sizeSetting(size));
}

void SettingsStore::applyStayOnTop(bool on)
{
    m_host.applyStayOnTop(on);
    writeSetting(keyOf(Setting::AlwaysTop), on ? "1" : "0");
}

bool SettingsStore::writeSizeKeys(int chosenSize)
{
    // The four keys go to the disk together (inside a load or a save, with the rest of it).
    const bool own = !m_ini.inBatch();
    if (own)
        m_ini.beginBatch();
    for (int size = 1; size <= 4; ++size)
        writeSetting(keyOf(sizeSetting(size)), size == chosenSize ? "1" : "0");
    return own ? commitWrites() : true;
}

std::string SettingsStore::malformedValueMessage(std::string_view key, std::string_view value)
{
    return "Неверное значение параметра \"" + std::string(key) + "\" в файле настроек: \"" + std::string(value) +
           "\". Параметр оставлен без изменений.";
}

std::string SettingsStore::writeFailedMessage(const std::filesystem::path& file)
{
    return "Не удалось записать файл настроек \"" + file.string() + "\".";
}

std::optional<bool> SettingsStore::readFlag(Setting id)
{
    const SettingDef& def = definitionOf(id);
    const std::string text = readSetting(def.key, def.defaultText);
    if (def.form == SettingForm::FlagExactlyOne)
        return text == "1";
    const auto number = parseInteger(text);
    if (!number) {
        m_host.showMessage(malformedValueMessage(def.key, text));
        return std::nullopt;
    }
    return *number != 0;
}

std::optional<int> SettingsStore::readInteger(Setting id)
{
    const SettingDef& def = definitionOf(id);
    const std::string text = readSetting(def.key, def.defaultText);
    const auto number = parseInteger(text);
    if (!number)
        m_host.showMessage(malformedValueMessage(def.key, text));
    return number;
}

std::optional<bool> SettingsStore::loadFlag(Setting id)
{
    const auto on = readFlag(id);
    if (on)
        setFlag(id, *on);
    return on;
}

std::optional<int> SettingsStore::loadInteger(Setting id)
{
    const auto number = readInteger(id);
    if (number)
        setInteger(id, *number);
    return number;
}

void SettingsStore::load()
{
    m_host.loadLogFile();
    // The file is read once, and what the load writes back reaches the disk once, at its end.
    m_ini.beginBatch();
    loadFromFile();
    commitWrites();
}

void SettingsStore::loadFromFile()
{
    if (!m_ini.exists()) {
        // First start: size 2, and the window's place as the system chose it. The size layout
        // writes the four size keys and so creates the file (when the folder "Sys" exists).
        m_host.chooseSize(2);
        const WindowPosition position = m_host.windowPosition();
        if (writeSetting(keyOf(Setting::PositionTop), std::to_string(position.top)))
            writeSetting(keyOf(Setting::PositionLeft), std::to_string(position.left));
        return;
    }

    loadFlag(Setting::Tray);
    loadFlag(Setting::NoCopyPrg);

    // The stay-on-top command is applied whatever the value, and writes "AlwaysTop" back.
    applyStayOnTop(readFlag(Setting::AlwaysTop).value_or(false));

    if (loadFlag(Setting::Position).value_or(flag(Setting::Position))) {
        loadInteger(Setting::PositionTop);
        loadInteger(Setting::PositionLeft);
    }

    // Each size layout rewrites the four size keys before the next one is read, so the first
    // size found on wins and the later ones read 0.
    for (int size = 1; size <= 4; ++size) {
        const auto on = readFlag(sizeSetting(size));
        if (!on)
            continue;
        if (*on)
            m_host.chooseSize(size);
        else
            m_host.uncheckSize(size);
    }

    loadFlag(Setting::ShowSl);
    loadFlag(Setting::ReSize);
    setText(Setting::FileSound, readSetting(keyOf(Setting::FileSound), definitionOf(Setting::FileSound).defaultText));
    loadFlag(Setting::Sound);

    // The name is joined as text: a stored absolute path must not escape the sound folder.
    const std::filesystem::path soundFile = (m_programDir / "Sys" / "Sound").string() + "/" + text(Setting::FileSound);
    std::error_code ec;
    if (std::filesystem::is_regular_file(soundFile, ec))
        m_host.openKeySound(soundFile);

    // Synthesized NumLock presses are processed after the load, so the state that decides the
    // extra press below is the one from before the load: read it before any press is sent.
    const bool numLockWasOn = m_host.numLockOn();
    loadFlag(Setting::Blink);
    loadFlag(Setting::Magnet);
    loadInteger(Setting::AlphaValue);
    for (Setting id : {Setting::Alpha, Setting::NoAlphaMouse, Setting::NoKeyboard, Setting::OnlyDisplay,
                       Setting::ShowKeybMouse, Setting::KeyDown, Setting::BuffObm, Setting::NumLock,
                       Setting::ShowNoActSeg, Setting::InAct, Setting::CBOkr}) {
        loadFlag(id);
    }
    loadInteger(Setting::EOkr);
    loadInteger(Setting::TypeOkr);

    if (flag(Setting::NumLock) && !numLockWasOn)
        m_host.pressNumLock();
    loadFlag(Setting::AvtoRun);
    if (flag(Setting::NumLock)) {
        m_host.pressNumLock();
        m_host.startNumLockWatch();
    }

    const std::string memory = readSetting(keyOf(Setting::RM), definitionOf(Setting::RM).defaultText);
    const auto parsed = parseMemory(memory);
    if (!parsed || !m_host.setMemory(*parsed))
        m_host.showMessage(malformedValueMessage(keyOf(Setting::RM), memory));

    loadFlag(Setting::ShowLog);
    loadFlag(Setting::ShowMem);
    loadFlag(Setting::ShowBtnF);
    if (const auto on = readFlag(Setting::Rad_Gr))
        m_host.setRadians(*on);
    loadFlag(Setting::Min1);
}

void SettingsStore::restorePositionAtFirstActivation()
{
    if (!m_ini.exists())
        return;
    if (!loadFlag(Setting::Position).value_or(flag(Setting::Position)))
        return;
    loadInteger(Setting::PositionTop);
    loadInteger(Setting::PositionLeft);
}

bool SettingsStore::writeMemory()
{
    return writeSetting(keyOf(Setting::RM), valueText(Setting::RM));
}

bool SettingsStore::save()
{
    // One write of the whole file: a save is complete or leaves the file as it was.
    m_ini.beginBatch();
    for (Setting id : kSaveOrder)
        writeSetting(keyOf(id), valueText(id));
    const bool complete = commitWrites();
    // The log is a file of its own: a settings file that cannot be written is no reason to lose
    // the log as well.
    m_host.saveLogFile();
    return complete;
}

} // namespace calc
