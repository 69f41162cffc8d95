#pragma once

#include <QNetworkAccessManager>

// A network whose http and https GET and HEAD requests are exchanged by the program itself
// (BoundedReply), so that no server's answer can exhaust it; other requests go to Qt's network.
// Every part of the program that asks the web uses one.
class BoundedNetwork : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit BoundedNetwork(QObject *parent = nullptr) : QNetworkAccessManager(parent) {}

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *data) override;
};
