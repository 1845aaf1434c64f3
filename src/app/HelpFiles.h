#pragma once

#include "platform/Platform.h"

#include "shell/ProgramFolders.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <string>

namespace calc {

class MessageBoxes;

// Opens the files of the program's "Help" folder with the programs the desktop associates with
// them, and reports in a message box why one could not be opened. Also opens the about box's link.
class HelpFiles : public QObject
{
    Q_OBJECT
public:
    HelpFiles(const ProgramFolders& folders, platform::Platform& platform, MessageBoxes& messages,
              QObject* parent = nullptr);

    static std::filesystem::path helpFolder(const ProgramFolders& folders);
    static std::filesystem::path examplesFile(const ProgramFolders& folders);
    static std::filesystem::path instructionFile(const ProgramFolders& folders);

    void openExamples() { open(examplesFile(m_folders)); }
    void openInstruction() { open(instructionFile(m_folders)); }
    // Opens any file; a failure is reported when the desktop tells it, which may be later.
    void open(const std::filesystem::path& file);
    // Opens a link without reporting anything.
    void openLink(const QString& link);

private:
    ProgramFolders m_folders;
    platform::Platform& m_platform;
    MessageBoxes& m_messages;
};

// "Ошибка открытия файла <path>." and, on the next line, why.
std::string openFailureMessage(const std::string& path, platform::Platform::OpenResult result);
// The message box's caption for it.
inline constexpr const char* kOpenFailureCaption = "Ошибка!";

} // namespace calc
