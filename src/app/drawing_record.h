#pragma once

#include <QString>

#include <optional>

// The drawings of pages that Quorvane wrote for this user (--render, Export Page as Picture), each
// by its real path and the SHA-256 hash of its bytes, in the lines `sha256sum` reads. A drawing the
// user changed since carries Quorvane's mark still, and only this record tells that it is no
// longer what was drawn.
class DrawingRecord
{
public:
    // The record kept in the program's data folder.
    DrawingRecord();
    explicit DrawingRecord(QString file);

    // Whether the file at the path is as Quorvane last drew it there; nothing when no drawing of
    // that path is recorded.
    std::optional<bool> isAsDrawn(const QString &path) const;
    // Records the file at the path as just drawn. The record keeps the latest drawings only.
    void drawn(const QString &path) const;

private:
    QString m_file;
};
