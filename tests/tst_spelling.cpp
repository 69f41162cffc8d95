/*
 * Tests spelling without any window. It covers splitting text into the words that get judged,
 * opening the installed Hunspell dictionaries from /usr/share/hunspell and from $DICPATH,
 * normalising language tags and matching them to an installed dictionary, reading and appending to
 * the site's own list site-words.txt, and the problems spellingProblems reports for a Page through
 * a Speller. The helpers in the first unnamed namespace render word lists as word@start and open
 * dictionaries. Several tests need the en-GB and en-US dictionaries on disk, and one uses the
 * POSIX mkfifo.
 */
#include "site/dictionary_language.h"
#include "site/site_words.h"
#include "site/site_words_file.h"
#include "site/spelling_check.h"
#include "site/spelling_dictionary.h"
#include "site/text_words.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Spelling on data alone: which words of a text are judged, what Debian's English dictionaries
// know, the site's own words, and the problems of a page.
class SpellingTest : public QObject
{
    Q_OBJECT

private slots:
    void wordsToJudge_data();
    void wordsToJudge();
    void dictionaries_data();
    void dictionaries();
    void languageTags_data();
    void languageTags();
    void dictionaryLanguage_data();
    void dictionaryLanguage();
    void missingDictionary();
    void abbreviationsAndScripts_data();
    void abbreviationsAndScripts();
    void siteWords_data();
    void siteWords();
    void siteWordsText_data();
    void siteWordsText();
    void siteWordListsThatCannotBeRead();
    void addingSiteWords();
    void addingToListsOfOtherForms();
    void pageProblems();
};

namespace {

// "word@start" for each word, joined by spaces.
QString shown(const QList<TextWord> &words)
{
    QStringList shown;
    for (const TextWord &word : words)
        shown.append(QStringLiteral("%1@%2").arg(word.text).arg(word.start));
    return shown.join(QLatin1Char(' '));
}

// qFatal ends the whole run when a dictionary cannot be opened, so a missing en-GB or en-US stops
// every test instead of failing one row; opening.error gives the reason.
std::shared_ptr<const SpellingDictionary> dictionary(const QString &language)
{
    const SpellingDictionary::Opening opening = SpellingDictionary::shared(language);
    if (!opening.dictionary)
        qFatal("%s", qPrintable(opening.error));
    return opening.dictionary;
}

// True only when the file opened and every byte was written; WriteOnly empties an existing file
// first.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns a fixed text when the file cannot be opened, so a failed compare shows that case plainly
// instead of an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

} // namespace

void SpellingTest::wordsToJudge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Welcom to our galery"
                           << "Welcom@0 to@7 our@10 galery@14";
    // An apostrophe inside a word, straight or typographic, keeps the word whole, while quotes
    // around a word are dropped: the opening quote of 'quoted' is at 33, so the word starts at 34.
    QTest::newRow("apostrophes within words")
        << "Don't miss Quorvane's café, it’s 'quoted'"
        << "Don't@0 miss@6 Quorvane's@11 café@22 it’s@28 quoted@34";
    // A hyphen splits a word, so each part is judged alone.
    QTest::newRow("hyphens part words") << "a well-known e-mail"
                                        << "a@0 well@2 known@7 e@13 mail@15";
    QTest::newRow("capitals as written") << "WELCOME Home"
                                         << "WELCOME@0 Home@8";
    QTest::newRow("letters of any script")
        << QString::fromUtf8("naïve Zoë Ελλάδα Straße")
        << QString::fromUtf8("naïve@0 Zoë@6 Ελλάδα@10 Straße@17");
    QTest::newRow("web and mail addresses")
        << "Write to me@example.com, see https://example.com/a-b (or www.Example.org) today"
        << "Write@0 to@6 see@25 or@54 today@74";
    QTest::newRow("file and host names") << "Open index.qvif or quorvane.example now"
                                         << "Open@0 or@16 now@36";
    // Dotted runs of single letters are split into their letters instead of being dropped as a
    // name.
    QTest::newRow("abbreviations are no addresses") << "e.g. U.S.A"
                                                    << "e@0 g@2 U@5 S@7 A@9";
    // A run holding a digit or a number sign is dropped: 24, 3rd, B12 and ½ give no word.
    QTest::newRow("numbers") << QString::fromUtf8("Open 24 hours on the 3rd floor, room B12, ½ off")
                             << "Open@0 hours@8 on@14 the@17 floor@25 room@32 off@44";
    // 𝐀𝐁 are letters beyond the first plane and are kept; x𝟏 holds a digit of that plane and is
    // dropped like B12, and the emoji is no letter.
    QTest::newRow("letters and digits beyond the first plane")
        << QString::fromUtf8("𝐀𝐁 x𝟏 😀") << QString::fromUtf8("𝐀𝐁@0");
    // Chinese and Japanese put no space between their words: no run of them is taken as one.
    QTest::newRow("Chinese and Japanese")
        << QString::fromUtf8("欢迎光临 ようこそ galery") << QString::fromUtf8("galery@10");
    QTest::newRow("punctuation alone") << "... -- !! ?"
                                       << "";
    QTest::newRow("empty") << ""
                           << "";
    // The 150 x's give no word, while "see" before them is still judged.
    QTest::newRow("a run too long to be a word") << "see " + QString(150, 'x') << "see@0";
    // A caption longer than is judged is judged up to the last space before the bound, so the word
    // that the bound would cut is left out with all after it.
    QTest::newRow("a text longer than is judged")
        << "first " + QString(LongestJudgedText - 8, ' ') + "straddling last"
        << "first@0";
}

void SpellingTest::wordsToJudge()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(shown(::wordsToJudge(text)), expected);
}

// Each word in the loop gets a row for each of the two English dictionaries, named as "en-US
// Welcome". The spelling rows after it split the two: color and center forms for en-US, colour and
// centre for en-GB.
void SpellingTest::dictionaries_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("known");
    // cafe followed by U+0301, the combining acute accent: the same word as café, with é written
    // as two code points.
    const QString decomposedCafe = QStringLiteral("cafe") + QChar(0x0301);
    for (const char *language : {"en-US", "en-GB"}) {
        // Returns the row so that each call below can append its expected bool.
        const auto row = [language](const char *word) -> QTestData & {
            return QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language, word)))
                   << QString::fromLatin1(language) << QString::fromUtf8(word);
        };
        row("Welcome") << true;
        row("Welcom") << false;
        row("galery") << false;
        // A known word in all capitals is known, but a name in small letters, london, is not.
        row("WELCOME") << true;
        row("London") << true;
        row("london") << false;
        // don't is known with a straight or a typographic apostrophe; dont without one is not.
        row("don't") << true;
        row("don’t") << true;
        row("dont") << false;
    }
    QTest::newRow("en-US color") << "en-US"
                                 << "color" << true;
    QTest::newRow("en-US colour") << "en-US"
                                  << "colour" << false;
    QTest::newRow("en-GB colour") << "en-GB"
                                  << "colour" << true;
    QTest::newRow("en-GB color") << "en-GB"
                                 << "color" << false;
    QTest::newRow("en-GB centre") << "en-GB"
                                  << "centre" << true;
    QTest::newRow("en-US centre") << "en-US"
                                  << "centre" << false;
    QTest::newRow("en-GB café") << "en-GB" << QString::fromUtf8("café") << true;
    QTest::newRow("en-GB café, its accent apart") << "en-GB" << decomposedCafe << true;
}

void SpellingTest::dictionaries()
{
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(bool, known);
    const std::shared_ptr<const SpellingDictionary> words = dictionary(language);
    QCOMPARE(words->language(), language);
    QCOMPARE(words->knows(word), known);
    // Asked again, from what it found the first time.
    QCOMPARE(words->knows(word), known);
}

// Tags are rewritten to the usual casing, with the language small, a script with one capital and a
// region in capitals, and an underscore becomes a hyphen. Anything else gives no tag, read as an
// empty string: ../en_US, en/US, an empty part, a one-letter language or a digit in the language.
void SpellingTest::languageTags_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as it should be") << "en-GB"
                                     << "en-GB";
    QTest::newRow("as a file is named") << "en_US"
                                        << "en-US";
    QTest::newRow("in any capitals") << "EN-gb"
                                     << "en-GB";
    QTest::newRow("with a script") << "sr-latn-rs"
                                   << "sr-Latn-RS";
    QTest::newRow("a language alone") << "de"
                                      << "de";
    QTest::newRow("a path") << "../en_US"
                            << "";
    QTest::newRow("a slash") << "en/US"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one letter") << "e"
                                << "";
    QTest::newRow("an empty part") << "en-"
                                   << "";
    QTest::newRow("a digit in the language") << "e1-US"
                                             << "";
    // Past a singleton every subtag is small, a two-letter one too.
    QTest::newRow("an extension") << "en-us-U-CA-Gregory"
                                  << "en-US-u-ca-gregory";
    QTest::newRow("private use") << "EN-gb-X-Foo"
                                 << "en-GB-x-foo";
    QTest::newRow("a region of digits") << "ES-419"
                                        << "es-419";
    QTest::newRow("a variant") << "de-de-1996"
                               << "de-DE-1996";
    QTest::newRow("a singleton at the end") << "en-x"
                                            << "";
}

// An installed tag that matches exactly wins. Otherwise private use, extensions, variants and a
// script the language usually has are dropped, then English is mapped: en and en-PR go to en-US,
// en-AU and en-001 to en-GB, and en-GB takes en-US when that is all there is. Other languages fall
// to their main region, then to the first installed dictionary of the language. Languages match
// whole, so enm gets none.
void SpellingTest::dictionaryLanguage_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("expected");
    const QStringList english{"en-GB", "en-US"};
    QTest::newRow("its own") << "en-GB" << english << "en-GB";
    QTest::newRow("private use dropped") << "en-GB-x-foo" << english << "en-GB";
    QTest::newRow("an extension dropped") << "en-US-u-ca-gregory" << english << "en-US";
    QTest::newRow("the usual script dropped") << "en-Latn-GB" << english << "en-GB";
    QTest::newRow("a variant dropped") << "en-GB-oxendict" << english << "en-GB";
    QTest::newRow("the language alone") << "en" << english << "en-US";
    QTest::newRow("American English") << "en-PR" << english << "en-US";
    QTest::newRow("Australian English") << "en-AU" << english << "en-GB";
    QTest::newRow("world English") << "en-001" << english << "en-GB";
    QTest::newRow("Australian, with its own")
        << "en-AU" << QStringList{"en-AU", "en-GB", "en-US"} << "en-AU";
    QTest::newRow("British English, only American here")
        << "en-GB" << QStringList{"en-US"} << "en-US";
    QTest::newRow("the language's main region")
        << "de-AT" << QStringList{"de-CH", "de-DE", "en-US"} << "de-DE";
    QTest::newRow("the language's first") << "de-AT" << QStringList{"de-CH", "en-US"} << "de-CH";
    QTest::newRow("a language alone, its dictionary") << "de" << QStringList{"de", "de-DE"} << "de";
    // sr-Latn-RS keeps its script, so sr-Latn is chosen over the region-only sr-RS.
    QTest::newRow("another script is kept")
        << "sr-Latn-RS" << QStringList{"sr-Latn", "sr-RS"} << "sr-Latn";
    QTest::newRow("no dictionary of the language") << "fr-FR" << english << "";
    QTest::newRow("a language whose name starts alike") << "enm" << english << "";
}

void SpellingTest::dictionaryLanguage()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, installed);
    QFETCH(QString, expected);
    QCOMPARE(dictionaryLanguageFor(tag, installed).value_or(QString()), expected);
}

void SpellingTest::languageTags()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    QCOMPARE(SpellingDictionary::normalLanguageTag(given).value_or(QString()), expected);
}

// A language without a dictionary here is refused with the reason; $DICPATH adds folders.
void SpellingTest::missingDictionary()
{
    // The error lists the dictionaries found, so the checks below need en-GB and en-US to be
    // installed.
    const SpellingDictionary::Opening missing = SpellingDictionary::open("xx-YY");
    QVERIFY(!missing.dictionary);
    QVERIFY2(missing.error.startsWith("no spelling dictionary for xx-YY (the dictionaries here: "),
             qPrintable(missing.error));
    QVERIFY2(missing.error.contains("en-GB") && missing.error.contains("en-US"),
             qPrintable(missing.error));
    // A tag that cannot be normalised gets its own message, not the missing-dictionary one.
    QVERIFY(SpellingDictionary::open("../en_US").error.contains("is not a language tag"));
    // A tag without a dictionary of its own opens the one that stands for it.
    const SpellingDictionary::Opening australian = SpellingDictionary::open("en-AU");
    QVERIFY2(australian.dictionary, qPrintable(australian.error));
    QCOMPARE(australian.dictionary->language(), QString("en-GB"));
    // shared resolves en_au the same way and returns the very same object as for en-GB, since the
    // pointers compare equal.
    QCOMPARE(SpellingDictionary::shared("en_au").dictionary, dictionary("en-GB"));

    QTemporaryDir extra;
    const QString system = QStringLiteral("/usr/share/hunspell/en_GB");
    // Links give the system en_GB files the name xx_YY, which is found only through $DICPATH; the
    // file names use an underscore while the tag uses a hyphen.
    QVERIFY(QFile::link(system + ".aff", extra.filePath("xx_YY.aff")));
    QVERIFY(QFile::link(system + ".dic", extra.filePath("xx_YY.dic")));
    qputenv("DICPATH", QFile::encodeName(extra.path()));
    const SpellingDictionary::Opening found = SpellingDictionary::open("xx-YY");
    // DICPATH is unset before any check, because a failed QVERIFY returns at once and would leave
    // it set for the later tests.
    qunsetenv("DICPATH");
    QVERIFY2(found.dictionary, qPrintable(found.error));
    QCOMPARE(found.dictionary->language(), QString("xx-YY"));
    // colour being known shows that the British files were loaded under the new tag.
    QVERIFY(found.dictionary->knows("colour"));
}

void SpellingTest::abbreviationsAndScripts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unknown");
    // A dictionary lists abbreviations with their full stop.
    QTest::newRow("abbreviations") << "en-GB"
                                   << "Bread, milk etc. from Acme Inc. (cf. viz. i.e. e.g.)"
                                   << "";
    // Without their stop, Inc and cf are unknown. A misspelt word before a sentence's stop is
    // still reported at its own start.
    QTest::newRow("an abbreviation's word without its stop") << "en-GB"
                                                             << "Acme Inc and cf"
                                                             << "Inc@5 cf@13";
    QTest::newRow("a misspelling at the end of a sentence") << "en-GB"
                                                            << "Welcome to our galery."
                                                            << "galery@15";
    // Letters of a script the dictionary does not write are not judged.
    QTest::newRow("Greek, Cyrillic and Chinese under English")
        << "en-US" << QString::fromUtf8("Ελλάδα Привет 欢迎光临 galery")
        << QString::fromUtf8("galery@19");
    // é and ß are Latin letters, so both words are judged; café is in en-GB and Straße is not.
    QTest::newRow("Latin letters with accents under English")
        << "en-GB" << QString::fromUtf8("café Straße") << QString::fromUtf8("Straße@5");
    // A word mixing Latin and Greek letters is judged and reported whole.
    QTest::newRow("a word of Latin and Greek letters")
        << "en-US" << QString::fromUtf8("galλery") << QString::fromUtf8("galλery@0");
}

void SpellingTest::abbreviationsAndScripts()
{
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, unknown);
    // SiteWords() holds no words, so only the dictionary decides.
    Speller speller(dictionary(language), SiteWords());
    QCOMPARE(shown(speller.unknownWords(text)), unknown);
}

void SpellingTest::siteWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("accepted");
    // The list holds "Quorvane", "qvif", "McDonald" and "O'Neill".
    QTest::newRow("as written") << "Quorvane" << true;
    // A listed word is taken as written and in all capitals. One listed in small letters is also
    // taken with a first capital; other changes of case are refused, and so is an entry in small
    // letters. Both apostrophes match, and a possessive 's is taken too.
    QTest::newRow("in capitals") << "QUORVANE" << true;
    QTest::newRow("a name in small letters") << "quorvane" << false;
    QTest::newRow("a small word with a capital") << "Qvif" << true;
    QTest::newRow("a small word in capitals") << "QVIF" << true;
    QTest::newRow("capitals within") << "qVIF" << false;
    QTest::newRow("mixed capitals in capitals") << "MCDONALD" << true;
    QTest::newRow("mixed capitals lost") << "Mcdonald" << false;
    QTest::newRow("a typographic apostrophe") << "O’Neill" << true;
    QTest::newRow("a possessive") << "Quorvane's" << true;
    QTest::newRow("a possessive, typographic") << "Quorvane’s" << true;
    QTest::newRow("another word") << "Quorvan" << false;
}

void SpellingTest::siteWords()
{
    QFETCH(QString, word);
    QFETCH(bool, accepted);
    QTemporaryDir site;
    QFile list(site.filePath("site-words.txt"));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A byte order mark, Windows line ends, blank lines and spaces around words are all taken.
    list.write("\xEF\xBB\xBFQuorvane\r\n  qvif \r\n\r\nMcDonald\nO'Neill");
    list.close();
    // An empty problem means the list was read without trouble.
    const SiteWordsReading reading = readSiteWords(site.path());
    QCOMPARE(reading.problem, QString());
    QCOMPARE(reading.words.accepts(word), accepted);
}

namespace {

// Puts the byte order mark of the chosen order in front, FF FE for little end first and FE FF for
// big end first, so the reader can tell the encoding; mid(2) below drops it again.
QByteArray utf16(const QString &text, bool littleEndian)
{
    QStringEncoder encoder(littleEndian ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    return (littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) +
           QByteArray(encoder(text));
}

} // namespace

void SpellingTest::siteWordsText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QByteArray>("lineEnd");
    // Lines that are not text: how many, and the first.
    QTest::addColumn<int>("notText");
    QTest::addColumn<int>("firstNotText");
    const QStringList two{"Quorvane", QString::fromUtf8("Zoë")};
    // lineEnd is the list's own line end, taken from the first line; a list without any, empty
    // included, gets "\n".
    QTest::newRow("LF") << QByteArray("Quorvane\nZoë\n") << two << QByteArray("\n") << 0 << 0;
    QTest::newRow("CRLF") << QByteArray("Quorvane\r\nZoë") << two << QByteArray("\r\n") << 0 << 0;
    QTest::newRow("CR alone") << QByteArray("Quorvane\rZoë\r") << two << QByteArray("\r") << 0 << 0;
    QTest::newRow("UTF-8 with a mark")
        << QByteArray("\xEF\xBB\xBFQuorvane\n\nZoë\n") << two << QByteArray("\n") << 0 << 0;
    QTest::newRow("UTF-16, little end first")
        << utf16("Quorvane\r\nZoë\r\n", true) << two << QByteArray("\r\n") << 0 << 0;
    QTest::newRow("UTF-16, big end first")
        << utf16("Quorvane\nZoë", false) << two << QByteArray("\n") << 0 << 0;
    QTest::newRow("Latin-1 lines") << QByteArray("Quorvane\nZo\xEB\nCaf\xE9\nqvif\n")
                                   << QStringList{"Quorvane", "qvif"} << QByteArray("\n") << 2 << 2;
    // Without its mark UTF-16 is not read as UTF-8 with NULs.
    QTest::newRow("UTF-16 without a mark")
        << utf16("Quorvane\nZoë\n", true).mid(2) << QStringList() << QByteArray("\n") << 3 << 1;
    QTest::newRow("empty") << QByteArray() << QStringList() << QByteArray("\n") << 0 << 0;
}

void SpellingTest::siteWordsText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, words);
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, notText);
    QFETCH(int, firstNotText);
    const SiteWordsText list = ::siteWordsText(bytes);
    QCOMPARE(list.words, words);
    QCOMPARE(list.lineEnd, lineEnd);
    QCOMPARE(list.linesNotText, notText);
    QCOMPARE(list.firstLineNotText, firstNotText);
}

// A list that is no ordinary file, or too large, is not read at all and says so at once: the
// same limit for the check and for Add to Site Words. A link to a list is followed.
void SpellingTest::siteWordListsThatCannotBeRead()
{
    QTemporaryDir site;
    const QString path = site.filePath("site-words.txt");
    QCOMPARE(readSiteWords(site.path()).problem, QString());

    // A FIFO at the list's path would block an ordinary read until a writer came; the timer
    // requires both calls to return within 5 seconds, so they must refuse it by its type rather
    // than read from it.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(readSiteWords(site.path()).problem,
             QString("not an ordinary file: none of its words are taken"));
    QCOMPARE(addSiteWord(site.path(), "Quorvane"), QString(path + " is not an ordinary file"));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(QFile::remove(path));

    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    QVERIFY(list.write("Quorvane\n") == 9);
    // resize fills the file out with zero bytes to one byte over the limit.
    QVERIFY(list.resize(LargestSiteWordsList + 1));
    list.close();
    QCOMPARE(readSiteWords(site.path()).problem,
             QString("too large to be a list of words (more than 16 MiB): none of its words are "
                     "taken"));
    QCOMPARE(addSiteWord(site.path(), "qvif"),
             QString(path + " is too large to be a list of words (more than 16 MiB)"));
    QVERIFY(list.resize(LargestSiteWordsList));
    QCOMPARE(readSiteWords(site.path()).problem,
             QString("line 2 is not UTF-8 text: its words are not taken"));
    QVERIFY(readSiteWords(site.path()).words.accepts("Quorvane"));
    QVERIFY(QFile::remove(path));

    // A list shared by several sites through a link is read, and added to where it is.
    QTemporaryDir shared;
    QVERIFY(writeBytes(shared.filePath("words.txt"), "Quorvane\n"));
    // The list path is a link to a file in another folder.
    QVERIFY(QFile::link(shared.filePath("words.txt"), path));
    QVERIFY(readSiteWords(site.path()).words.accepts("Quorvane"));
    QCOMPARE(addSiteWord(site.path(), "qvif"), std::nullopt);
    // The link must survive the add, so the word is appended to its target rather than a new file
    // replacing the link.
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(readAll(shared.filePath("words.txt")), QByteArray("Quorvane\nqvif\n"));
}

// The word is added to the list as its last line, every other line kept as it was; a list is made
// when the site has none, and a word already there is not added twice.
void SpellingTest::addingSiteWords()
{
    QTemporaryDir site;
    const QString path = site.filePath("site-words.txt");
    // With no list yet, the first add creates one with a "\n" line end.
    QCOMPARE(addSiteWord(site.path(), "Quorvane"), std::nullopt);
    QCOMPARE(readAll(path), QByteArray("Quorvane\n"));
    QCOMPARE(addSiteWord(site.path(), "qvif"), std::nullopt);
    // Adding Quorvane again leaves the file as it was.
    QCOMPARE(addSiteWord(site.path(), "Quorvane"), std::nullopt);
    QCOMPARE(readAll(path), QByteArray("Quorvane\nqvif\n"));

    QFile list(path);
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A list with CRLF ends and no final line end: the add ends its last line, then writes the
    // word with the list's CRLF, and the comment line is kept.
    list.write("# Names\r\nZoë\r\nBMP");
    list.close();
    QCOMPARE(addSiteWord(site.path(), "Welcom"), std::nullopt);
    QCOMPARE(readAll(path), QByteArray("# Names\r\nZoë\r\nBMP\r\nWelcom\r\n"));
    QVERIFY(readSiteWords(site.path()).words.accepts("Welcom"));

    // A folder that does not exist gives an error message beginning with "cannot write".
    QVERIFY(addSiteWord(site.filePath("no/such/folder"), "word")
                .value_or("")
                .startsWith("cannot write"));
    // A word holding a line end gets an error message, as it would split into two lines of the
    // list.
    QVERIFY(addSiteWord(site.path(), "two\nlines").has_value());
}

// A word is added to a list in UTF-16 or with CR line ends as the list writes its lines, so that
// the list reads back whole.
void SpellingTest::addingToListsOfOtherForms()
{
    QTemporaryDir site;
    const QString path = site.filePath("site-words.txt");
    // Zoë has no line end, so the add ends that line with CRLF in UTF-16 little end first before
    // writing the word, and the file keeps only the one mark at its start.
    QVERIFY(writeBytes(path, utf16("Quorvane\r\nZoë", true)));
    QCOMPARE(addSiteWord(site.path(), "Welcom"), std::nullopt);
    QCOMPARE(readAll(path), utf16("Quorvane\r\nZoë\r\nWelcom\r\n", true));
    QVERIFY(readSiteWords(site.path()).words.accepts("Welcom"));

    QVERIFY(writeBytes(path, utf16("Quorvane\n", false)));
    QCOMPARE(addSiteWord(site.path(), "Welcom"), std::nullopt);
    QCOMPARE(readAll(path), utf16("Quorvane\nWelcom\n", false));

    // The lines end in a lone \r, so the word and the missing end of qvif are written with \r too,
    // and the list reads back with no problem.
    QVERIFY(writeBytes(path, "Quorvane\rqvif"));
    QCOMPARE(addSiteWord(site.path(), "Welcom"), std::nullopt);
    QCOMPARE(readAll(path), QByteArray("Quorvane\rqvif\rWelcom\r"));
    const SiteWordsReading reading = readSiteWords(site.path());
    QCOMPARE(reading.problem, QString());
    QVERIFY(reading.words.accepts("qvif") && reading.words.accepts("Welcom"));
}

// A title's words are the page's; hidden elements are not judged; a word is told once for each
// place it is in; the site's words are known.
void SpellingTest::pageProblems()
{
    Page page;
    page.title = QStringLiteral("Welcom to Quorvane");
    page.button(1).caption = QStringLiteral("Galery");
    page.button(1).shown = true;
    // Welcom, welcom, Welcom gives two lines, one for each spelling, and Quorvane's is known
    // through the site word Quorvane.
    page.label(2).caption = QStringLiteral("Welcom, welcom, Welcom! Quorvane's galery");
    page.label(2).shown = true;
    page.label(3).caption = QStringLiteral("Hiden");
    Speller speller(dictionary("en-GB"), SiteWords({"Quorvane"}));

    QStringList lines;
    for (const SiteProblem &problem : spellingProblems("a.qvif", page, speller))
        lines.append(problem.line());
    // Each line carries the file name, the element's name, the category and the detail, here in
    // the order page, button, label.
    QCOMPARE(lines,
             (QStringList{"a.qvif:Page: spelling: \"Welcom\" is not in the en-GB dictionary",
                          "a.qvif:Button 1: spelling: \"Galery\" is not in the en-GB dictionary",
                          "a.qvif:Label 2: spelling: \"Welcom\" is not in the en-GB dictionary",
                          "a.qvif:Label 2: spelling: \"welcom\" is not in the en-GB dictionary",
                          "a.qvif:Label 2: spelling: \"galery\" is not in the en-GB dictionary"}));

    // A caption of made-up words tells the first twenty, and how many more there are.
    QStringList madeUp;
    // 25 different words, zqaxw to zqyxw, each written twice; the repeats add nothing, so the
    // label gives 20 word lines and one summary counting 5 more.
    for (int i = 0; i < 25; ++i)
        madeUp.append(QStringLiteral("zq") + QChar('a' + i) + QStringLiteral("xw"));
    page.label(2).caption = madeUp.join(' ') + ' ' + madeUp.join(' ');
    const QList<SiteProblem> many = spellingProblems("a.qvif", page, speller);
    // The title and button lines come first, then 20 word lines and the summary for label 2, 23 in
    // all: many[2] is the first word, zqaxw, and many[21] the twentieth, zqtxw.
    QCOMPARE(many.size(), 2 + 21);
    QCOMPARE(many[2].detail, QString("\"zqaxw\" is not in the en-GB dictionary"));
    QCOMPARE(many[21].detail, QString("\"zqtxw\" is not in the en-GB dictionary"));
    QCOMPARE(many[22].detail, QString("5 more words are not in the en-GB dictionary"));
    // misspeltWord takes the quoted word only from a Spelling detail that names a word; the
    // summary line and other categories give none.
    QCOMPARE(misspeltWord(ProblemCategory::Spelling, many[22].detail), std::nullopt);

    QCOMPARE(misspeltWord(ProblemCategory::Spelling, "\"galery\" is not in the en-GB dictionary"),
             QString("galery"));
    QCOMPARE(misspeltWord(ProblemCategory::Clipped, "\"galery\" does not fit"), std::nullopt);
}

QTEST_GUILESS_MAIN(SpellingTest)
#include "tst_spelling.moc"
