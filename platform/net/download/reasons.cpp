/*
 * Builds every error text the downloader gives its user, each from a fixed English sentence with
 * its figures, system message or network detail filled in.
 */
#include "platform/net/download/reasons.h"

#include <cerrno>
#include <cstring>

namespace platform::net::download::reason {

namespace {

// The C library's message for an errno, decoded from the local encoding it is given in.
QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString noRoom()
{
    return QStringLiteral("There is no room for the file");
}

QString answered(int status)
{
    return QStringLiteral("The service answered %1").arg(status);
}

// The time-out is in milliseconds and shown in seconds without trailing zeros: 30000 gives "30",
// 1500 gives "1.5".
QString noDataFor(int timeOutMs)
{
    return QStringLiteral("No data came for %1 s").arg(QString::number(timeOutMs / 1000.0));
}

QString connectionFailed(QNetworkReply::NetworkError error, const QString &detail)
{
    // Common failures get a sentence of their own; the rest fall back to the network layer's text
    // in brackets.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The connection was refused");
    // Shares its wording with connectionClosed(), so a server closing the connection and a body
    // that starts over read alike.
    case QNetworkReply::RemoteHostClosedError:
        return connectionClosed();
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The service's host was not found");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("The connection timed out");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("No secure connection could be made");
    // Both mean the network itself cannot be reached, so they share one sentence.
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The network cannot be reached");
    case QNetworkReply::ProxyConnectionRefusedError:
    // Every proxy failure, authentication included, is put to the user as an unreachable proxy.
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("The proxy cannot be reached");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("The service redirected too often");
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("The service redirected to an address that is not secure");
    default:
        break;
    }
    return QStringLiteral("The connection failed (%1)").arg(detail);
}

QString connectionClosed()
{
    return QStringLiteral("The connection was closed");
}

QString endedEarly()
{
    return QStringLiteral("The answer ended early");
}

QString wrongRange()
{
    return QStringLiteral("The service did not send the part of the file asked for");
}

QString noLongerRanges()
{
    return QStringLiteral("The service no longer sends parts of the file");
}

QString encodingChanged()
{
    return QStringLiteral("The service changed the encoding of the file");
}

QString unknownEncoding(const QByteArray &encoding)
{
    // The encoding name comes from a header, hence read as Latin-1.
    return QStringLiteral("The service sent the file in an encoding that cannot be decoded (%1)")
        .arg(QString::fromLatin1(encoding));
}

// The two-argument arg() fills both markers in one pass, so a file name holding "%1" is not
// replaced by the detail.
QString cannotCreate(const QString &fileName, const QString &detail)
{
    return QStringLiteral("Cannot create the file %1 (%2)").arg(fileName, detail);
}

QString cannotWrite(int error)
{
    // A full disk, an exhausted quota and a file grown past its limit all mean the same to the
    // user: noRoom().
    if (error == ENOSPC || error == EDQUOT || error == EFBIG)
        return noRoom();
    return QStringLiteral("Cannot write the file (%1)").arg(systemText(error));
}

QString cannotSetSize(int error)
{
    return QStringLiteral("Cannot set the size of the file (%1)").arg(systemText(error));
}

QString incomplete()
{
    return QStringLiteral("The file is not complete");
}

QString cannotSave(const QString &fileName)
{
    return QStringLiteral("Cannot save the file under its name %1").arg(fileName);
}

QString gzipEndsEarly()
{
    return QStringLiteral("The compressed file ends early");
}

QString gzipDamaged(const QString &detail)
{
    // The default empty detail gives the sentence without brackets, for a failure that comes with
    // no text of its own.
    if (detail.isEmpty())
        return QStringLiteral("The compressed file is damaged");
    return QStringLiteral("The compressed file is damaged (%1)").arg(detail);
}

QString notGzip()
{
    return QStringLiteral("The service said the file was compressed, but it is not");
}

QString cannotReadForDecoding()
{
    return QStringLiteral("Cannot read the downloaded data for decoding");
}

QString cannotWriteDecoded()
{
    return QStringLiteral("Cannot write the decoded file");
}

QString decodesTooLarge(qint64 ratio)
{
    // The ratio is the bound the decoder was held to, so the text names the figure that stopped
    // it.
    return QStringLiteral("The compressed file decodes to more than %1 times its size").arg(ratio);
}

QString notWebAddress(const QString &url)
{
    return QStringLiteral("Not an http or https address: %1").arg(url);
}

QString noFile()
{
    return QStringLiteral("No file to download into");
}

QString isFolder(const QString &path)
{
    return QStringLiteral("%1 is a folder").arg(path);
}

} // namespace platform::net::download::reason
