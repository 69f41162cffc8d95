#include "app/program_directory.h"

#include "browser/module1.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A directory of its own for each run, readable by its user alone, removed with the window. None
// when TMPDIR names no directory: Qt's temporary path is then empty, and the directory would be
// made at the root of the file system.
std::unique_ptr<QTemporaryDir> makeProgramDirectory()
{
    const QString parent = QDir::tempPath();
    if (parent.isEmpty())
        return nullptr;
    return std::make_unique<QTemporaryDir>(parent + QStringLiteral("/quorvane-XXXXXX"));
}

} // namespace

ProgramDirectory::ProgramDirectory() = default;

ProgramDirectory::~ProgramDirectory() = default;

QString ProgramDirectory::path() const
{
    const auto usable = [this] {
        return m_directory && m_directory->isValid() && QFileInfo(m_directory->path()).isDir();
    };
    if (!usable())
        m_directory = makeProgramDirectory();
    return usable() ? m_directory->path() : QString();
}

QString ProgramDirectory::temporaryPageFile() const
{
    const QString directory = path();
    return directory.isEmpty() ? QString() : directory + QLatin1Char('/') + TemporaryPageName;
}
