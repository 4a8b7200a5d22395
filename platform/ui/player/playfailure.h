#pragma once

#include <QMediaPlayer>
#include <QString>

namespace platform::ui::player {

// Why a file could not be played, in words for the person who chose it. The file's own state comes first
// (missing, a folder, unreadable, empty), since the player names it only in its own terms ("Resource not
// found.", "Internal data stream error."); else what the player's kind of error means.
QString whyNotPlayed(const QString &path, QMediaPlayer::Error error);

// The message shown in place of the movie: the file, why it cannot be played, and the player's own words
// when it gave any, for whoever looks further.
QString cannotPlayText(const QString &path, const QString &reason, const QString &playerText);

} // namespace platform::ui::player
