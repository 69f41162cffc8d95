#pragma once

#include <QAbstractSocket>
#include <QNetworkReply>

// The errors Qt's network gives an answer of an HTTP status, and a connection that failed, so that
// the program's own exchanges fail as its readers have always been told.
QNetworkReply::NetworkError errorOfStatus(int status);
QNetworkReply::NetworkError errorOfSocket(QAbstractSocket::SocketError error);
