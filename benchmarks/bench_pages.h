#pragma once

#include <QByteArray>
#include <QString>

// A page with `perKind` buttons, labels and pictures, every field of every slot present, written
// as the program writes it. With 100 of each kind it is the fullest page there is: 2,506 lines.
QString writeBenchPage(const QString &path, int perKind);

// The bytes of a page written by writeBenchPage.
QByteArray readBenchPage(const QString &path);
