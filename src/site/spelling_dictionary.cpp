#include "site/spelling_dictionary.h"

#include "site/dictionary_language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutexLocker>

#include <hunspell.hxx>

#include <algorithm>
#include <cctype>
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

// The scripts of the letters that the affix file's TRY line lists, which Hunspell tries in its
// suggestions: the letters the dictionary's words are written in.
QSet<QChar::Script> scriptsOfTryLine(const QString &affixes, bool utf8)
{
    QSet<QChar::Script> scripts;
    QFile file(affixes);
    if (!file.open(QIODevice::ReadOnly))
        return scripts;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith("TRY") || line.size() < 5 || !std::isspace(uchar(line[3])))
            continue;
        const QByteArray letters = line.mid(4).trimmed();
        const QString text = utf8 ? QString::fromUtf8(letters) : QString::fromLatin1(letters);
        for (const char32_t c : text.toUcs4()) {
            if (QChar::isLetter(c))
                scripts.insert(QChar::script(c));
        }
        break;
    }
    scripts.remove(QChar::Script_Common);
    scripts.remove(QChar::Script_Inherited);
    return scripts;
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
                                       bool utf8, QSet<QChar::Script> scripts)
    : m_language(language), m_hunspell(std::move(hunspell)), m_utf8(utf8),
      m_scripts(std::move(scripts))
{}

SpellingDictionary::~SpellingDictionary() = default;

SpellingDictionary::Opening SpellingDictionary::open(const QString &language)
{
    const std::optional<QString> tag = normalLanguageTag(language);
    if (!tag)
        return {nullptr,
                QStringLiteral("\"%1\" is not a language tag such as en-US").arg(language)};
    // The tag's own dictionary is found at once; another that judges it, among them all.
    QString chosen = *tag;
    std::optional<DictionaryFiles> files = dictionaryFiles(chosen);
    if (!files) {
        chosen = dictionaryLanguageFor(*tag, installedLanguages()).value_or(QString());
        if (!chosen.isEmpty())
            files = dictionaryFiles(chosen);
    }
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
                             .arg(chosen, QString::fromStdString(hunspell->get_dict_encoding()))};
    return {std::shared_ptr<const SpellingDictionary>(new SpellingDictionary(
                chosen, std::move(hunspell), utf8, scriptsOfTryLine(files->affixes, utf8))),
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
    if (opening.dictionary) {
        // Several tags may lead to one dictionary ("en-AU" and "en-GB"), which is loaded once.
        const QString chosen = opening.dictionary->language();
        if (const auto found = loaded.constFind(chosen); found != loaded.cend())
            opening.dictionary = *found;
        else
            loaded.insert(chosen, opening.dictionary);
        loaded.insert(key, opening.dictionary);
    }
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

std::optional<QString> SpellingDictionary::systemLanguage()
{
    // The application's locale, which is the system's unless the application chose another.
    return normalLanguageTag(QLocale().name());
}

QString SpellingDictionary::defaultLanguage()
{
    const std::optional<QString> system = systemLanguage();
    if (system &&
        (dictionaryFiles(*system) || dictionaryLanguageFor(*system, installedLanguages())))
        return *system;
    return QStringLiteral("en-US");
}

std::optional<QString> SpellingDictionary::normalLanguageTag(const QString &language)
{
    return ::normalLanguageTag(language);
}

bool SpellingDictionary::judgesScriptOf(const QString &word) const
{
    if (m_scripts.isEmpty())
        return true;
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isLetter(c) && m_scripts.contains(QChar::script(c)))
            return true;
    }
    return false;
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
