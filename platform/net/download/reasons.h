#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

// Why a transfer of the downloader failed, in the words its error text (and so the user) is given: every such
// text is made here.
namespace platform::net::download::reason {

QString noRoom();                          // the declared length does not fit, or a write found the disk full
QString answered(int status);              // an answer other than 2xx
QString noDataFor(int timeOutMs);          // TimeOut passed without a byte, on every try
// A try that failed for the connection's sake; detail is the network layer's own text, for a failure that has
// no words of its own here.
QString connectionFailed(QNetworkReply::NetworkError error, const QString &detail);
QString connectionClosed();
QString endedEarly();
QString wrongRange();
QString noLongerRanges();
QString encodingChanged();
QString unknownEncoding(const QByteArray &encoding);

QString cannotCreate(const QString &fileName, const QString &detail);
QString cannotWrite(int error);            // an errno; a full disk or quota is noRoom()
QString cannotSetSize(int error);
QString incomplete();
QString cannotSave(const QString &fileName);

QString gzipEndsEarly();
QString gzipDamaged(const QString &detail = {});
QString notGzip();
QString cannotReadForDecoding();
QString cannotWriteDecoded();
QString decodesTooLarge(qint64 ratio);

QString notWebAddress(const QString &url);
QString noFile();
QString isFolder(const QString &path);

} // namespace platform::net::download::reason
