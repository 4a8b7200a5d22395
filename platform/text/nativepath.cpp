/*
 * Maps Windows-style paths onto this system and moves drive paths under one root folder.
 */
#include "platform/text/nativepath.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

namespace platform::text {

namespace {

QString driveRoot()
{
    QString root = qEnvironmentVariable("KLIPORA_DRIVE_ROOT");
    if (root.isEmpty())
        root = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    // Trailing slashes are removed so that the joined path has a single one; a root "/" is kept.
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return root;
}

} // namespace

QString nativePath(const QString &path)
{
    QString result = path;
    result.replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):/"));
    const QRegularExpressionMatch match = drive.match(result);
    // Example: "C:\data\a.ini" becomes ROOT + "/C/data/a.ini"; a path without a drive letter only
    // has its separators turned.
    if (match.hasMatch())
        result = driveRoot() + u'/' + match.captured(1) + u'/' + result.mid(match.capturedLength());
    return result;
}

} // namespace platform::text
