/*
 * Builds the paths of the help files and asks the platform layer to open them, or a link. For a
 * file the outcome comes back through a callback, which turns a failure into a Russian sentence
 * and an error box; a link is passed on without a callback, so its outcome is not looked at here.
 */
#include "app/HelpFiles.h"

#include "app/MessageBoxes.h"

#include <QPointer>

#include <utility>

namespace calc {

using OpenResult = platform::Platform::OpenResult;

HelpFiles::HelpFiles(const ProgramFolders& folders, platform::Platform& platform, MessageBoxes& messages,
                     QObject* parent)
    : QObject(parent), m_folders(folders), m_platform(platform), m_messages(messages)
{}

std::filesystem::path HelpFiles::helpFolder(const ProgramFolders& folders)
{
    return folders.helpFolder;
}

std::filesystem::path HelpFiles::examplesFile(const ProgramFolders& folders)
{
    return helpFolder(folders) / "Примеры вычислений.txt";
}

std::filesystem::path HelpFiles::instructionFile(const ProgramFolders& folders)
{
    return helpFolder(folders) / "TR_48.djvu";
}

void HelpFiles::open(const std::filesystem::path& file)
{
    // The callback keeps its own copy of this text, since the caller's path may be gone by the
    // time it runs.
    const std::string path = file.string();
    // The outcome may arrive after this object is gone (at the end of the program).
    QPointer<HelpFiles> self(this);
    m_platform.openFile(path, [self, path](OpenResult result) {
        // The null test comes first because the message boxes are reached through this object;
        // once it is gone, the outcome is dropped.
        if (self && result != OpenResult::Opened)
            self->m_messages.showError(kOpenFailureCaption, openFailureMessage(path, result));
    });
}

void HelpFiles::openLink(const QString& link)
{
    m_platform.openLink(link.toStdString());
}

std::string openFailureMessage(const std::string& path, OpenResult result)
{
    // Failed keeps this general reason. Opened would too, but open() filters it out before asking
    // for a text.
    const char* reason = "Неопределенная ошибка.";
    switch (result) {
    case OpenResult::FileNotFound:
        reason = "Файл не найден.";
        break;
    case OpenResult::PathNotFound:
        reason = "Путь не найден.";
        break;
    case OpenResult::AccessDenied:
        reason = "Доступ к файлу запрещен.";
        break;
    case OpenResult::NoAssociatedProgram:
        reason = "Нет приложения, связанного с файлом.";
        break;
    case OpenResult::ProgramFailed:
        reason = "Не удалось запустить программу для этого файла.";
        break;
    case OpenResult::Opened:
    case OpenResult::Failed:
        break;
    }
    // The path stands on a line of its own, so that the message box never breaks it at a blank.
    return "Ошибка открытия файла\n" + path + ".\n" + reason;
}

} // namespace calc
