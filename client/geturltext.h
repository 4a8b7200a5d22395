#pragma once

#include <QByteArray>
#include <QString>

// Fetches a URL synchronously into a string: the body of a "200" or "302" answer, "Status:" followed by
// the status code of any other answer, or "Status:" alone when nothing answered. Raises nothing. The
// caller's thread waits without processing its messages.
QString GetUrlText(const QString &url);

// The URL with "http://" put in front when, in ASCII lower case, it holds "http://" nowhere.
QString ensureHttpPrefix(const QString &url);

// The body as it is read in chunks of 4095 bytes, each chunk kept up to its first NUL byte.
QByteArray keepUpToNulPerChunk(const QByteArray &body);
