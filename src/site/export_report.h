#pragma once

#include "site/site_export.h"
#include "site/staged_export.h"

#include <QList>
#include <QSet>
#include <QString>

// The export's warnings and errors, as lines for the command line and as problems for the
// window's list; each names its file as the user gave the folders.
class ExportReport
{
public:
    ExportReport(SiteExportResult &result, const QString &source, const QString &output);

    // Something of a page of the site, at a key of its file ("3blink"), or a file of the site.
    void warn(const QString &path, const QString &place, const QString &detail);
    // A page that could not be exported.
    void fail(const QString &path, const QString &detail);
    // Files of the output folder that the export left as they were. A file kept for the same
    // reason twice, by finishing an export that was stopped halfway and then by this one, is
    // said once.
    void keep(const QList<KeptFile> &kept);
    bool pageFailed() const { return m_pageFailed; }

private:
    void add(const QString &file, const QString &place, const QString &category,
             const QString &detail);

    SiteExportResult &m_result;
    const QString m_siteFile;
    const QString m_outputFile;
    bool m_pageFailed = false;
    QSet<QString> m_keptSaid;
};
