#pragma once

#include "site/site_problem.h"

#include <QFont>
#include <QList>
#include <QPalette>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>

// An http or https address that a page of the site names, which only the web can tell about.
struct WebReference
{
    QString address;
    QString file;
    ProblemPlace place;
    bool picture = false;
};

// A file of the site beside its pages that the check could not use in whole: "FILE: warning:
// DETAIL", as an export warns. The site's word list is one.
struct SiteCheckWarning
{
    // Relative to the site's folder.
    QString file;
    QString detail;

    QString line() const { return QStringLiteral("%1: warning: %2").arg(file, detail); }
};

// What checking a site's page files found.
struct SiteCheck
{
    QList<SiteProblem> problems;
    // Not problems of the pages, but of what they were judged by.
    QList<SiteCheckWarning> warnings;
    int pageCount = 0;
    // Every web link and picture, for a check of the web to ask about.
    QList<WebReference> webReferences;
    bool cancelled = false;
    // Why spelling was not checked although it was asked for (no dictionary), or empty.
    QString spellingNotChecked;
    // Why the site was not checked: another run is moving a page in it. Empty when it was.
    QString busy;
    // What finishing or undoing interrupted moves in the site did first, a line each.
    QStringList recovered;
};

struct SiteCheckOptions
{
    // A page of the site as the window shows it, with changes not saved yet: checked in place of
    // its file, so that the check tells of the page the user sees.
    struct UnsavedPage
    {
        // Absolute and clean.
        QString path;
        // As Save would write it.
        QString text;
    };
    std::optional<UnsavedPage> unsavedPage;
    // The fonts the canvas draws buttons and labels with; the page font when not given.
    std::optional<QFont> buttonFont;
    std::optional<QFont> labelFont;
    // The desktop's colours that labels' colours may refer to; the application's when not given.
    std::optional<QPalette> palette;
    // The language whose dictionary judges the spelling of titles and captions ("en-GB"): the
    // default language when not given; with an empty one spelling is not checked.
    std::optional<QString> spellingLanguage;
    // Told after each page with the pages checked and the pages in all, on the calling thread.
    std::function<void(int checked, int total)> progress;
    // Set from any thread to stop the check; it ends soon after with `cancelled` set.
    const std::atomic_bool *cancel = nullptr;
};

// Why a folder cannot be checked as a site (it does not exist, is no folder or cannot be read), or
// nothing when it can.
std::optional<QString> siteFolderProblem(const QString &folder);

// Checks every page file of the site in the folder (see sitePageFiles) without the web, once no
// other run is moving a page in it (see holdSiteForReading; `busy` says when it waited in vain):
// links to
// pages of this computer, local pictures, pages no link reaches from the home page, captions,
// places, covered links and pages that cannot be read whole. Reads pages with the page reader and
// never touches a widget, so it may run on any thread, though a QGuiApplication must exist for the
// fonts that captions are measured with; it uses the computer's cores. The problems
// come sorted.
// For the pages' readers it judges too the contrast of labels' text and the spelling of titles and
// captions, by the dictionary and the words of the site's site-words.txt (readability_check.h).
SiteCheck checkSiteFiles(const QString &folder, const SiteCheckOptions &options = {});

// The home page of a site: index.qvif in its folder.
inline const QString HomePageName = QStringLiteral("index.qvif");
