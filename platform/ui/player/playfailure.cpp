/*
 * Turns a failed play into the message the player view shows. The reason is worked out from the
 * file on disk first, falling back to the player's error kind, and the text joins the path, that
 * reason and the player's own words.
 */
#include "platform/ui/player/playfailure.h"

#include <QFile>
#include <QFileInfo>

namespace platform::ui::player {

QString whyNotPlayed(const QString &path, QMediaPlayer::Error error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("There is no such file.");
    if (info.isDir())
        return QStringLiteral("It is a folder, not a video file.");
    if (!info.isReadable())
        return QStringLiteral("You have no permission to read it.");
    // Existence and permission checks can pass while opening still fails, so the file is actually
    // opened before the player's error is consulted.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("It cannot be read: %1.").arg(file.errorString());
    if (file.size() == 0)
        return QStringLiteral("The file is empty.");
    switch (error) {
    case QMediaPlayer::AccessDeniedError:
        return QStringLiteral("You have no permission to read it.");
    case QMediaPlayer::FormatError:
        return QStringLiteral("Its format is not one this player can play.");
    case QMediaPlayer::ResourceError:
        return QStringLiteral("It is not a video this player can play.");
    default:
        return QStringLiteral("The player could not play it.");
    }
}

QString cannotPlayText(const QString &path, const QString &reason, const QString &playerText)
{
    QString text = QStringLiteral("Cannot play \"%1\".\n%2").arg(path, reason);
    // A blank line sets the player's wording apart; nothing is added when it gave none.
    if (!playerText.isEmpty())
        text += QStringLiteral("\n\n(The player said: %1)").arg(playerText);
    return text;
}

} // namespace platform::ui::player
