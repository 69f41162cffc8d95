#include "site/spelling_dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>

#include <hunspell.hxx>

#include <algorithm>
#include <string>

namespace {

// The folders distributions install Hunspell's dictionaries to.
const QStringList SystemFolders{
    QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/local/share/hunspell"),
    QStringLiteral("/usr/share/myspell"), QStringLiteral("/usr/share/myspell/dicts")};

// Hunspell's own limit: a longer word is never one it knows.
constexpr qsizetype LongestWord = 100;

struct DictionaryFiles
{
    QString affixes;
    QString words;
};

// The files of a language tag's dictionary: en_GB.aff and en_GB.dic for "en-GB".
std::optional<DictionaryFiles> dictionaryFiles(const QString &tag)
{
    const QString name = QString(tag).replace(QLatin1Char('-'), QLatin1Char('_'));
    for (const QString &folder : SpellingDictionary::folders()) {
        const QDir dir(folder);
        const DictionaryFiles files{dir.filePath(name + QStringLiteral(".aff")),
                                    dir.filePath(name + QStringLiteral(".dic"))};
        if (QFileInfo(files.affixes).isFile() && QFileInfo(files.words).isFile())
            return files;
    }
    return std::nullopt;
}

QString noDictionary(const QString &tag)
{
    const QStringList installed = SpellingDictionary::installedLanguages();
    if (installed.isEmpty())
        return QStringLiteral("no spelling dictionary for %1, nor any other, in %2")
            .arg(tag, SpellingDictionary::folders().join(QStringLiteral(", ")));
    return QStringLiteral("no spelling dictionary for %1 (the dictionaries here: %2)")
        .arg(tag, installed.join(QStringLiteral(", ")));
}

} // namespace

SpellingDictionary::SpellingDictionary(const QString &language, std::unique_ptr<Hunspell> hunspell,
                                       bool utf8)
    : m_language(language), m_hunspell(std::move(hunspell)), m_utf8(utf8)
{}

SpellingDictionary::~SpellingDictionary() = default;

SpellingDictionary::Opening SpellingDictionary::open(const QString &language)
{
    const std::optional<QString> tag = normalLanguageTag(language);
    if (!tag)
        return {nullptr,
                QStringLiteral("\"%1\" is not a language tag such as en-US").arg(language)};
    const std::optional<DictionaryFiles> files = dictionaryFiles(*tag);
    if (!files)
        return {nullptr, noDictionary(*tag)};
    auto hunspell = std::make_unique<Hunspell>(QFile::encodeName(files->affixes).constData(),
                                               QFile::encodeName(files->words).constData());
    const QString encoding =
        QString::fromStdString(hunspell->get_dict_encoding()).toUpper().remove(QLatin1Char('-'));
    const bool utf8 = encoding == QLatin1String("UTF8");
    if (!utf8 && encoding != QLatin1String("ISO88591"))
        return {nullptr, QStringLiteral("the spelling dictionary for %1 is in %2, which this "
                                        "program does not read")
                             .arg(*tag, QString::fromStdString(hunspell->get_dict_encoding()))};
    return {std::shared_ptr<const SpellingDictionary>(
                new SpellingDictionary(*tag, std::move(hunspell), utf8)),
            QString()};
}

SpellingDictionary::Opening SpellingDictionary::shared(const QString &language)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const SpellingDictionary>> loaded;
    const QString key = normalLanguageTag(language).value_or(language);
    const QMutexLocker lock(&mutex);
    if (const auto found = loaded.constFind(key); found != loaded.cend())
        return {*found, QString()};
    // A failure is not kept: the dictionary may be installed while the program runs.
    Opening opening = open(language);
    if (opening.dictionary)
        loaded.insert(key, opening.dictionary);
    return opening;
}

QStringList SpellingDictionary::folders()
{
    QStringList folders =
        qEnvironmentVariable("DICPATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders += SystemFolders;
    return folders;
}

QStringList SpellingDictionary::installedLanguages()
{
    QStringList languages;
    for (const QString &folder : folders()) {
        const QDir dir(folder);
        for (const QString &words : dir.entryList({QStringLiteral("*.dic")}, QDir::Files)) {
            const QString name = words.chopped(4);
            const std::optional<QString> tag = normalLanguageTag(name);
            if (tag && dir.exists(name + QStringLiteral(".aff")) && !languages.contains(*tag))
                languages.append(*tag);
        }
    }
    languages.sort();
    return languages;
}

QString SpellingDictionary::defaultLanguage()
{
    // The application's locale, which is the system's unless the application chose another.
    const std::optional<QString> system = normalLanguageTag(QLocale().name());
    if (system && dictionaryFiles(*system))
        return *system;
    return QStringLiteral("en-US");
}

std::optional<QString> SpellingDictionary::normalLanguageTag(const QString &language)
{
    const QStringList parts =
        QString(language).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    QStringList normal;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 8)
            return std::nullopt;
        for (const QChar c : part) {
            if (c.unicode() > 127 || !c.isLetterOrNumber())
                return std::nullopt;
        }
        if (normal.isEmpty()) {
            // The language: two or three letters.
            const bool letters =
                std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c.isLetter(); });
            if (part.size() < 2 || part.size() > 3 || !letters)
                return std::nullopt;
            normal.append(part.toLower());
        } else if (part.size() == 2) {
            normal.append(part.toUpper()); // a region
        } else if (part.size() == 4) {
            normal.append(part.left(1).toUpper() + part.mid(1).toLower()); // a script
        } else {
            normal.append(part.toLower());
        }
    }
    return normal.join(QLatin1Char('-'));
}

bool SpellingDictionary::knows(const QString &word) const
{
    if (word.isEmpty() || word.size() > LongestWord)
        return false;
    // Letters with their accents apart ("e" and U+0301) are the letters the dictionary holds.
    const QString written = word.normalized(QString::NormalizationForm_C);
    const QMutexLocker lock(&m_mutex);
    if (const auto found = m_known.constFind(written); found != m_known.cend())
        return *found;
    bool known = false;
    if (m_utf8) {
        known = m_hunspell->spell(written.toStdString());
    } else {
        const bool latin1 = std::all_of(written.cbegin(), written.cend(),
                                        [](QChar c) { return c.unicode() <= 0xFF; });
        known = latin1 && m_hunspell->spell(written.toLatin1().toStdString());
    }
    // Far more words than any site holds; past them a page of made-up words would only fill the
    // memory of a program that keeps its dictionary.
    constexpr qsizetype MostRemembered = 200000;
    if (m_known.size() < MostRemembered)
        m_known.insert(written, known);
    return known;
}
