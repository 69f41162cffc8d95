#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// Where a run of the window keeps its temporary page file: a private directory, made anew when the
// one in use has vanished (a cleaner of old files in /tmp), empty when none can be.
class ProgramDirectory
{
public:
    ProgramDirectory();
    ~ProgramDirectory();

    QString path() const;
    // The page downloaded last; empty when there is no directory.
    QString temporaryPageFile() const;

private:
    mutable std::unique_ptr<QTemporaryDir> m_directory;
};
