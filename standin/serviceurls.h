#pragma once

#include <QString>

namespace standin {

// The addresses the stand-in hands out inside its answers; host is "name:port".
inline QString watchUrl(const QString &host, const QString &videoId)
{
    return QStringLiteral("http://%1/watch?v=%2").arg(host, videoId);
}

inline QString thumbnailUrl(const QString &host, const QString &videoId)
{
    return QStringLiteral("http://%1/thumb/%2.jpg").arg(host, videoId);
}

inline QString playerUrl(const QString &host, const QString &videoId, const QString &token)
{
    return QStringLiteral("http://%1/player.swf?video_id=%2&t=%3").arg(host, videoId, token);
}

} // namespace standin
