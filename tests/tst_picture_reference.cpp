/*
 * Tests three path rules for pictures, each as a table of rows that QtTest feeds one at a time:
 * each `_data` slot declares its columns and rows, and the slot of the same name fetches them by
 * column name and compares one call. `pictureReference` gives what the page file records for a
 * chosen picture path, `pictureBaseFor` gives the address a reference is read against, and
 * `pictureFileBeside` gives the file next to a saved page that a reference names, or nothing. The
 * three functions are tested apart and share no state.
 */
#include "app/page_pictures.h"
#include "editor/picture_reference.h"

#include <QtTest>

// How a picture file chosen in the panel is written into the page.
class PictureReferenceTest : public QObject
{
    Q_OBJECT

private slots:
    void reference_data();
    void reference();
    void base_data();
    void base();
    void fileBesideASavedPage_data();
    void fileBesideASavedPage();
};

// A picture in the page's folder or below it is written relative to that folder, and anything else
// as a full path. The "site2" row shows that the folder is matched as a whole name:
// "/home/ann/site2" begins with the characters of "/home/ann/site" and still stays absolute. The
// "..logo.png" row shows that a name merely starting with two dots is no step up.
void PictureReferenceTest::reference_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("written");
    QTest::newRow("beside the page") << "/home/ann/site/logo.png"
                                     << "/home/ann/site/index.qvif"
                                     << "logo.png";
    QTest::newRow("below the page") << "/home/ann/site/pics/2024/logo.png"
                                    << "/home/ann/site/index.qvif"
                                    << "pics/2024/logo.png";
    QTest::newRow("above the page") << "/home/ann/logo.png"
                                    << "/home/ann/site/index.qvif"
                                    << "/home/ann/logo.png";
    QTest::newRow("in a sibling folder") << "/home/ann/other/logo.png"
                                         << "/home/ann/site/index.qvif"
                                         << "/home/ann/other/logo.png";
    QTest::newRow("a folder that only starts like the page's") << "/home/ann/site2/logo.png"
                                                               << "/home/ann/site/index.qvif"
                                                               << "/home/ann/site2/logo.png";
    QTest::newRow("a name starting with two dots") << "/home/ann/site/..logo.png"
                                                   << "/home/ann/site/index.qvif"
                                                   << "..logo.png";
    // With no page file there is nothing to be relative to, so the path is kept whole.
    QTest::newRow("a page without a file") << "/home/ann/site/logo.png"
                                           << ""
                                           << "/home/ann/site/logo.png";
    // The path is still tidied: "./" is dropped and "pics/.." cancels out, giving
    // "/home/ann/site/logo.png".
    QTest::newRow("an untidy path is tidied") << "/home/ann/site/./pics/../logo.png"
                                              << ""
                                              << "/home/ann/site/logo.png";
}

void PictureReferenceTest::reference()
{
    QFETCH(QString, picture);
    QFETCH(QString, page);
    QFETCH(QString, written);
    QCOMPARE(pictureReference(picture, page), written);
}

// Relative references, even "../sun.png", are read against the web address. A disk path or a full
// address takes the offered file as its base instead, unless no file is offered. A page with
// neither an address nor a file gets an empty base.
void PictureReferenceTest::base_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("pageAddress");
    QTest::addColumn<QString>("pageFile");
    QTest::addColumn<QString>("base");
    const QString web = "http://example.org/site/page.qvif";
    const QString offered = "/home/ann/Documents/page.qvif";
    QTest::newRow("web page, relative picture") << "images/sun.png" << web << offered << web;
    QTest::newRow("web page, picture a level up") << "../sun.png" << web << offered << web;
    QTest::newRow("web page, picture from disk")
        << "/home/ann/sun.png" << web << offered << offered;
    QTest::newRow("web page, full address")
        << "http://other.org/sun.png" << web << offered << offered;
    QTest::newRow("web page without a file yet") << "sun.png" << web << "" << web;
    QTest::newRow("page from disk") << "images/sun.png"
                                    << "/home/ann/site/page.qvif"
                                    << "/home/ann/site/page.qvif"
                                    << "/home/ann/site/page.qvif";
    QTest::newRow("new page") << "sun.png"
                              << ""
                              << ""
                              << "";
}

void PictureReferenceTest::base()
{
    QFETCH(QString, reference);
    QFETCH(QString, pageAddress);
    QFETCH(QString, pageFile);
    QFETCH(QString, base);
    QCOMPARE(pictureBaseFor(reference, pageAddress, pageFile), base);
}

// Only a reference that stays inside the page's folder once ".." steps are taken yields a file.
// "images/../sun.png" comes back to "/home/ann/new/sun.png", while "../sun.png", absolute paths,
// full and file addresses, and the empty string give none.
void PictureReferenceTest::fileBesideASavedPage_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("file");
    QTest::newRow("beside") << "sun.png"
                            << "/home/ann/new/sun.png";
    QTest::newRow("below") << "images/sun.png"
                           << "/home/ann/new/images/sun.png";
    QTest::newRow("down and back") << "images/../sun.png"
                                   << "/home/ann/new/sun.png";
    QTest::newRow("out of the folder") << "../sun.png"
                                       << "";
    QTest::newRow("far out of the folder") << "images/../../../etc/passwd"
                                           << "";
    QTest::newRow("a full path") << "/etc/passwd"
                                 << "";
    QTest::newRow("a full address") << "http://example.org/sun.png"
                                    << "";
    QTest::newRow("a file address") << "file:///etc/passwd"
                                    << "";
    QTest::newRow("empty") << ""
                           << "";
}

void PictureReferenceTest::fileBesideASavedPage()
{
    QFETCH(QString, reference);
    QFETCH(QString, file);
    // `value_or(QString())` turns "no file" into an empty string, so rows with "" expect no
    // result.
    QCOMPARE(pictureFileBeside("/home/ann/new/page.qvif", reference).value_or(QString()), file);
}

// The functions need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PictureReferenceTest)
#include "tst_picture_reference.moc"
