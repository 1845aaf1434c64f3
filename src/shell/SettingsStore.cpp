/*
 * Holds the current value of every setting in memory and moves it between the settings file, the
 * host and the rest of the program. A setter compares the new value with the stored one, stores it
 * and only then tells the host, so the host can read the new state back from inside
 * settingChanged(). Loading goes through the same setters, so the host hears of loaded values as
 * it hears of the user's own changes. File access runs through m_ini; a load or a save opens a
 * batch there, and smaller groups of writes join a batch that is already open.
 */
#include "shell/SettingsStore.h"

#include "util/Text.h"

#include <algorithm>
#include <system_error>

namespace calc {

namespace {

// The enumerators carry no explicit numbers, so Tray is 0 and RM is 36, which fits the 37 slots of
// m_values. A new setting must raise kSettingCount along with the enum and the table.
std::size_t indexOf(Setting id)
{
    return static_cast<std::size_t>(id);
}

std::vector<std::string> allKeys()
{
    std::vector<std::string> keys;
    for (const SettingDef& def : kSettingTable)
        keys.emplace_back(def.key);
    return keys;
}

} // namespace

// m_ini is built from the member m_folders because the parameter has already been moved from; this
// relies on m_folders being declared before m_ini. The initial values are stored directly, without
// the setters, so the host is not called during construction.
SettingsStore::SettingsStore(SettingsHost& host, ProgramFolders folders)
    : m_host(host), m_folders(std::move(folders)), m_ini(settingsFilePath(m_folders), allKeys())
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
            value.text = std::string(def.initialText);
            break;
        case SettingForm::Memory:
            // The memory register is kept in m_memory; the RM slot of m_values stays unused by
            // valueText() and setMemory().
            m_memory = parseMemory(def.initialText).value_or(MemoryValue{});
            break;
        }
    }
}

bool SettingsStore::flag(Setting id) const
{
    return m_values[indexOf(id)].on;
}

int SettingsStore::integer(Setting id) const
{
    return m_values[indexOf(id)].number;
}

const std::string& SettingsStore::text(Setting id) const
{
    return m_values[indexOf(id)].text;
}

int SettingsStore::checkedSize() const
{
    for (int size = 1; size <= 4; ++size) {
        if (flag(sizeSetting(size)))
            return size;
    }
    return 0;
}

// Both flag forms come out as "1" or "0", a text readFlag() turns back into the same value. A
// negative integer keeps its minus sign, so an unchosen TypeOkr is written as "-1".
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
    Value& value = m_values[indexOf(id)];
    if (value.on == on)
        return false;
    // Switching a size on concerns all four flags, so checkSize() does the storing, writing and
    // notifying in place of the steps below.
    if (const int size = sizeOf(id); size != 0 && on) {
        checkSize(size);
        return true;
    }
    // The value must be stored before writeAtOnce(), which takes its text from the stored value
    // through valueText().
    value.on = on;
    writeAtOnce(id);
    changed(id);
    return true;
}

// One size is checked at a time: the others go off with no change of their own named, and the
// four keys reach the file together.
void SettingsStore::checkSize(int size)
{
    // All four flags are settled before the host is told, so checkedSize() already gives the new
    // size inside settingChanged().
    for (int other = 1; other <= 4; ++other)
        m_values[indexOf(sizeSetting(other))].on = other == size;
    writeSizeKeys(size);
    changed(sizeSetting(size));
}

bool SettingsStore::setInteger(Setting id, int number)
{
    // The range is applied before the comparison: with AlphaValue at 100, a request for 150
    // becomes 100 and counts as no change. For TypeOkr, 9 becomes -1 instead of the nearer end.
    number = inRange(id, number);
    Value& value = m_values[indexOf(id)];
    if (value.number == number)
        return false;
    value.number = number;
    changed(id);
    return true;
}

bool SettingsStore::setText(Setting id, std::string text)
{
    Value& value = m_values[indexOf(id)];
    if (value.text == text)
        return false;
    value.text = std::move(text);
    changed(id);
    return true;
}

bool SettingsStore::setMemory(const MemoryValue& memory)
{
    // Equality covers the sign and the register text, not the numeric value, so "+0" and "-0" are
    // different memories.
    if (m_memory == memory)
        return false;
    m_memory = memory;
    changed(Setting::RM);
    return true;
}

bool SettingsStore::setWindowPosition(WindowPosition position)
{
    Value& top = m_values[indexOf(Setting::PositionTop)];
    Value& left = m_values[indexOf(Setting::PositionLeft)];
    position = {inRange(Setting::PositionTop, position.top), inRange(Setting::PositionLeft, position.left)};
    // The differences are noted before storing, and both coordinates are stored before either is
    // named. Otherwise the host would see a new top paired with an old left in the first call.
    const bool topChanged = top.number != position.top;
    const bool leftChanged = left.number != position.left;
    top.number = position.top;
    left.number = position.left;
    if (topChanged)
        changed(Setting::PositionTop);
    if (leftChanged)
        changed(Setting::PositionLeft);
    return topChanged || leftChanged;
}

void SettingsStore::changed(Setting id)
{
    m_host.settingChanged(id);
}

// The options a user expects to survive a crash reach the file when they change.
void SettingsStore::writeAtOnce(Setting id)
{
    // The size keys are absent here because checkSize() writes them itself, as a group.
    switch (id) {
    case Setting::Tray:
    case Setting::NoCopyPrg:
    case Setting::Position:
    case Setting::AlwaysTop:
        writeSetting(keyOf(id), valueText(id));
        break;
    default:
        break;
    }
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
    // Set before the message is shown, so a write that fails while the host handles the message
    // does not bring up a second one.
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

// The keys go to the disk together (inside a load or a save, with the rest of it).
template <typename Writes> bool SettingsStore::writeTogether(Writes writes)
{
    // Only the call that opened the batch commits it; committing inside a load would end the
    // load's batch early. When joined to an outer batch the result is true, and a failure to reach
    // the disk comes out at the outer commit.
    const bool own = !m_ini.inBatch();
    if (own)
        m_ini.beginBatch();
    writes();
    return own ? commitWrites() : true;
}

bool SettingsStore::writeSizeKeys(int chosenSize)
{
    return writeTogether([&] {
        for (int size = 1; size <= 4; ++size)
            writeSetting(keyOf(sizeSetting(size)), size == chosenSize ? "1" : "0");
    });
}

std::string SettingsStore::malformedValueMessage(std::string_view key, std::string_view value)
{
    return "Неверное значение параметра \"" + std::string(key) + "\" в файле настроек: \"" + std::string(value) +
           "\". Параметр оставлен без изменений.";
}

std::string SettingsStore::writeFailedMessage(const std::filesystem::path& file)
{
    return "Не удалось записать файл настроек \"" + text::utf8FromPath(file) + "\".";
}

// Any non-zero integer is on, so "2" and "-1" both give true, while "abc" is reported and gives
// nothing. The exactly-one form accepts every text: "abc" is simply off, with no message.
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

// The result is not yet held in the setting's range; setInteger() does that. For AlphaValue,
// "99999999999" is first clamped to the largest int and then becomes 100.
std::optional<int> SettingsStore::readInteger(Setting id)
{
    const SettingDef& def = definitionOf(id);
    const std::string text = readSetting(def.key, def.defaultText);
    // Digits beyond the int range are a number all the same: the nearer end, then the setting's range.
    const auto number = parseInteger(text, text::OutOfRange::Clamp);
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
    // The file is read once, and what the load writes back reaches the disk once, at its end.
    m_ini.beginBatch();
    loadFromFile();
    commitWrites();
}

// Each setter that finds a change calls the host at once, so the order below is also the order in
// which the host hears of changes. During such a call, settings further down still hold their
// earlier values.
void SettingsStore::loadFromFile()
{
    if (!m_ini.exists()) {
        // First start: size 2. Its four keys create the file (when the folder "Sys" exists).
        setFlag(Setting::Size2, true);
        return;
    }

    loadFlag(Setting::Tray);
    loadFlag(Setting::NoCopyPrg);

    // Written back whatever it held: "01" and "2" read as off and are stored as "0".
    const bool onTop = readFlag(Setting::AlwaysTop).value_or(false);
    setFlag(Setting::AlwaysTop, onTop);
    // setFlag() writes only on a change, so a stored "01" would stay in the file when the flag is
    // already off; this write replaces it.
    writeSetting(keyOf(Setting::AlwaysTop), onTop ? "1" : "0");

    // A malformed Position falls back to the flag's current value. When it is off, the stored
    // coordinates are not read and the ones in memory remain.
    if (loadFlag(Setting::Position).value_or(flag(Setting::Position))) {
        loadInteger(Setting::PositionTop);
        loadInteger(Setting::PositionLeft);
    }

    loadSizes();

    loadFlag(Setting::ShowSl);
    loadFlag(Setting::ReSize);
    setText(Setting::FileSound, readSetting(keyOf(Setting::FileSound), definitionOf(Setting::FileSound).defaultText));
    loadFlag(Setting::Sound);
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
    loadFlag(Setting::AvtoRun);
    loadMemory();
    loadFlag(Setting::ShowLog);
    loadFlag(Setting::ShowMem);
    loadFlag(Setting::ShowBtnF);
    loadFlag(Setting::Rad_Gr);
    loadFlag(Setting::Min1);
}

// Checking a size rewrites the four size keys before the next one is read, so the first size
// found on wins and the later ones read 0.
void SettingsStore::loadSizes()
{
    // With Size2 and Size3 both "1" in the file, checking size 2 writes "0" for Size3, which then
    // reads as off and changes nothing.
    for (int size = 1; size <= 4; ++size) {
        if (const auto on = readFlag(sizeSetting(size)))
            setFlag(sizeSetting(size), *on);
    }
}

// A missing key reads as "+0" and clears the memory, whereas an unparsable text is reported and
// leaves the memory as it is.
void SettingsStore::loadMemory()
{
    const std::string memory = readSetting(keyOf(Setting::RM), definitionOf(Setting::RM).defaultText);
    if (const auto parsed = parseMemory(memory))
        setMemory(*parsed);
    else
        m_host.showMessage(malformedValueMessage(keyOf(Setting::RM), memory));
}

// Reading goes through the load steps, so the host is told only of values that differ from those
// in memory.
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

bool SettingsStore::writeWindowPosition()
{
    return writeTogether([&] {
        // The left coordinate is not tried after a failed write of the top.
        if (writeSetting(keyOf(Setting::PositionTop), valueText(Setting::PositionTop)))
            writeSetting(keyOf(Setting::PositionLeft), valueText(Setting::PositionLeft));
    });
}

bool SettingsStore::save()
{
    // One write of the whole file: a save is complete or leaves the file as it was.
    m_ini.beginBatch();
    // Every key is written from memory, so a value edited in the file since it was loaded is
    // replaced.
    for (Setting id : kSaveOrder)
        writeSetting(keyOf(id), valueText(id));
    return commitWrites();
}

} // namespace calc
