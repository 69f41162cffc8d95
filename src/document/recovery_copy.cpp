#include "document/recovery_copy.h"

#include "page/page_text.h"
#include "page/regular_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QObject>
#include <QSaveFile>
#include <QUuid>

#include <algorithm>

namespace {

const QString CopySuffix = QStringLiteral(".qvrecovery");
const QString LockSuffix = QStringLiteral(".lock");

QString lockPathOf(const QString &copyPath)
{
    return copyPath + LockSuffix;
}

// A lock that a running program never loses, whatever its age: only the end of its holder frees
// it.
std::unique_ptr<QLockFile> takeLock(const QString &copyPath)
{
    auto lock = std::make_unique<QLockFile>(lockPathOf(copyPath));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// Renames an unusable copy out of the way of every later search; its lock is let go as the search
// ends, like that of any copy not offered.
void setAsideUnusable(const QString &path, QStringList *names)
{
    const QString target = path + SetAsideSuffix;
    QFile::remove(target);
    if (!QFile::rename(path, target))
        QFile::remove(path);
    if (names)
        names->append(QFileInfo(path).fileName());
}

// The copy's contents when it can be used: an ordinary file, not larger than a page file may be,
// readable, and holding a page. The program writes its copies itself, so a symbolic link, a FIFO
// or a device in their place was put there by something else; opening one could wait for ever.
std::optional<RecoveryContents> readCopy(const QString &path)
{
    const RegularFileReading file =
        readRegularFile(path, maximumRecoveryCopySize(), SymbolicLinks::Refuse);
    if (file.status != RegularFileReading::Status::Read)
        return std::nullopt;
    std::optional<RecoveryContents> contents = decodeRecoveryContents(file.bytes);
    if (!contents || !PageText::fromText(contents->pageText).hasPageLines())
        return std::nullopt;
    return contents;
}

// A lock whose copy is gone and whose program has ended guards nothing.
void removeLocksWithoutCopies(const QDir &folder)
{
    for (const QString &name :
         folder.entryList({QStringLiteral("*") + CopySuffix + LockSuffix}, QDir::Files)) {
        const QString copyPath = folder.filePath(name.chopped(LockSuffix.size()));
        if (QFileInfo::exists(copyPath))
            continue;
        if (std::unique_ptr<QLockFile> lock = takeLock(copyPath))
            lock->unlock();
    }
}

} // namespace

qint64 maximumRecoveryCopySize()
{
    // The page text is kept as JSON, where a few characters take more room than in a page file.
    return MaximumPageFileSize + 64 * 1024;
}

QByteArray encodeRecoveryContents(const RecoveryContents &contents)
{
    QJsonObject object;
    object.insert(QStringLiteral("file"), contents.filePath);
    object.insert(QStringLiteral("written"), contents.written.toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("page"), contents.pageText);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<RecoveryContents> decodeRecoveryContents(const QByteArray &bytes)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonObject object = document.object();
    const QJsonValue page = object.value(QStringLiteral("page"));
    const QJsonValue file = object.value(QStringLiteral("file"));
    const QJsonValue written = object.value(QStringLiteral("written"));
    if (!page.isString() || !file.isString() || !written.isString())
        return std::nullopt;
    const QDateTime time = QDateTime::fromString(written.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return RecoveryContents{page.toString(), file.toString(), time};
}

RecoveryCopy::RecoveryCopy(const QString &directory) : m_directory(directory) {}

RecoveryCopy::~RecoveryCopy() = default;

bool RecoveryCopy::claim()
{
    if (m_lock)
        return true;
    if (m_directory.isEmpty()) {
        m_error = QObject::tr("this computer has no folder for the program's data");
        return false;
    }
    if (!QDir().mkpath(m_directory)) {
        m_error =
            QObject::tr("the folder %1 cannot be made").arg(QDir::toNativeSeparators(m_directory));
        return false;
    }
    // The directory holds the copies of every user's program: readable by this user alone.
    QFile::setPermissions(m_directory,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = m_directory + QLatin1Char('/') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + CopySuffix;
    m_lock = takeLock(path);
    if (!m_lock) {
        m_error = QObject::tr("the folder %1 cannot be written")
                      .arg(QDir::toNativeSeparators(m_directory));
        return false;
    }
    m_path = path;
    return true;
}

bool RecoveryCopy::write(const RecoveryContents &contents)
{
    if (!claim())
        return false;
    // Unbuffered, a short write (a full disk, a file size limit) shows in the count write()
    // returns; buffered, Qt drops the rest when the file is committed and the copy is cut short.
    QSaveFile file(m_path);
    const QByteArray bytes = encodeRecoveryContents(contents);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        m_error = QObject::tr("%1 cannot be written (%2)")
                      .arg(QDir::toNativeSeparators(m_path), file.errorString());
        return false;
    }
    const qint64 written = file.write(bytes);
    if (written != bytes.size()) {
        const QString reason = written < 0 ? file.errorString()
                                           : QObject::tr("only %1 of %2 bytes could be written")
                                                 .arg(written)
                                                 .arg(bytes.size());
        m_error =
            QObject::tr("%1 cannot be written (%2)").arg(QDir::toNativeSeparators(m_path), reason);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        m_error = QObject::tr("%1 cannot be written (%2)")
                      .arg(QDir::toNativeSeparators(m_path), file.errorString());
        return false;
    }
    m_error.clear();
    return true;
}

void RecoveryCopy::remove()
{
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    // The lock goes with the copy: a run that holds no copy leaves nothing behind, even if it is
    // killed. The next copy takes a new name.
    m_lock.reset();
    m_path.clear();
}

bool RecoveryCopy::exists() const
{
    return !m_path.isEmpty() && QFileInfo::exists(m_path);
}

OrphanedCopy::OrphanedCopy(QString path, RecoveryContents contents, std::unique_ptr<QLockFile> lock)
    : m_path(std::move(path)), m_contents(std::move(contents)), m_lock(std::move(lock))
{}

OrphanedCopy::OrphanedCopy(OrphanedCopy &&) noexcept = default;
OrphanedCopy &OrphanedCopy::operator=(OrphanedCopy &&) noexcept = default;

OrphanedCopy::~OrphanedCopy()
{
    // A copy that was neither recovered nor thrown away is offered again by a later start.
    if (m_lock)
        m_lock->unlock();
}

void OrphanedCopy::remove()
{
    QFile::remove(m_path);
    // Its lock file goes with it.
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

void OrphanedCopy::setAside()
{
    const QString target = m_path + SetAsideSuffix;
    QFile::remove(target);
    if (QFile::rename(m_path, target))
        m_path = target;
}

std::vector<OrphanedCopy> OrphanedCopy::findIn(const QString &directory, QStringList *setAsideNames)
{
    std::vector<OrphanedCopy> found;
    if (directory.isEmpty())
        return found;
    const QDir folder(directory);
    removeLocksWithoutCopies(folder);
    // FIFOs, devices and links that lead nowhere are listed too, to be set aside.
    const QDir::Filters kinds = QDir::Files | QDir::System;
    for (const QString &name : folder.entryList({QStringLiteral("*") + CopySuffix}, kinds)) {
        const QString path = folder.filePath(name);
        std::unique_ptr<QLockFile> lock = takeLock(path);
        if (!lock)
            continue; // its program still runs
        const std::optional<RecoveryContents> contents = readCopy(path);
        if (!contents) {
            setAsideUnusable(path, setAsideNames);
            continue;
        }
        found.push_back(OrphanedCopy(path, *contents, std::move(lock)));
    }
    std::sort(found.begin(), found.end(), [](const OrphanedCopy &a, const OrphanedCopy &b) {
        return a.contents().written > b.contents().written;
    });
    return found;
}
