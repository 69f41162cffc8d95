#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// A Yes/No question about a list that may be long, as the pages a move rewrites: the question,
// then the list, as tall as its items but never more than half the screen, so that the dialog and
// its buttons always fit on it; beyond that the list scrolls.
class ListQuestionDialog : public QDialog
{
    Q_OBJECT
public:
    ListQuestionDialog(QWidget *parent, const QString &title, const QString &question,
                       const QStringList &items);

    QListWidget *list() const { return m_list; }

private:
    QListWidget *m_list;
};
