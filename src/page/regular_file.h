#pragma once

#include <QByteArray>
#include <QString>

// Reads a file only when it is an ordinary file, and never waits for one: a FIFO, a device or a
// socket put where a file is expected is refused at once instead of holding the program until
// some other program writes to it. The file is opened without blocking and its type is asked of
// what was opened, so that nothing swapped in between the question and the opening is read.
struct RegularFileReading
{
    enum class Status
    {
        Read,       // bytes holds the whole file
        Missing,    // there is no such file
        NotRegular, // a directory, FIFO, device or socket, or a symbolic link where none is taken
        TooLarge,   // larger than the limit given
        Failed,     // it could not be opened or read; error says why
    };
    Status status = Status::Failed;
    QByteArray bytes;
    QString error;
};

enum class SymbolicLinks
{
    Follow,
    Refuse,
};

RegularFileReading readRegularFile(const QString &path, qint64 sizeLimit, SymbolicLinks links);
