/*
 * Collects an export's problems into the SiteExportResult, each both as a text line and as a
 * structured problem. Paths of the site are prefixed with the source folder, and kept files with
 * the output folder.
 */
#include "site/export_report.h"

namespace {

QString inFolder(const QString &folder)
{
    // This puts exactly one slash between the folder and the path: "site" and "site/" both give
    // "site/".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

ExportReport::ExportReport(SiteExportResult &result, const QString &source, const QString &output)
    : m_result(result), m_siteFile(inFolder(source)), m_outputFile(inFolder(output))
{}

void ExportReport::warn(const QString &path, const QString &place, const QString &detail)
{
    add(m_siteFile + path, place, QStringLiteral("warning"), detail);
}

void ExportReport::fail(const QString &path, const QString &detail)
{
    add(m_siteFile + path, {}, QStringLiteral("error"), detail);
    m_pageFailed = true;
}

void ExportReport::keep(const QList<KeptFile> &kept)
{
    for (const KeptFile &file : kept) {
        // The NUL between path and reason keeps "a" with "bc" and "ab" with "c" apart as keys.
        if (m_keptSaid.contains(file.path + QLatin1Char('\0') + file.reason))
            continue;
        m_keptSaid.insert(file.path + QLatin1Char('\0') + file.reason);
        add(m_outputFile + file.path, {}, QStringLiteral("warning"), file.reason);
    }
}

void ExportReport::add(const QString &file, const QString &place, const QString &category,
                       const QString &detail)
{
    // A line reads "site/a.qvif:3blink: warning: detail", without the place part when there is
    // none.
    m_result.messages << file + QLatin1Char(':') +
                             (place.isEmpty() ? QString() : place + QLatin1Char(':')) +
                             QLatin1Char(' ') + category + QStringLiteral(": ") + detail;
    m_result.problems << SiteProblem{file, ProblemPlace::ofKey(place), category, detail};
}
