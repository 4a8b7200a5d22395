#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds list answers as the service sends them, for tests.
struct AnswerVideo
{
    QString id;            // empty: the element has no "id"
    QString name = QStringLiteral("video");
    QString thumbnailUrl;
};

// A total of std::nullopt writes no "total"; an empty text writes an empty one.
QByteArray listAnswer(const QString *total, const QList<AnswerVideo> &videos);
QByteArray listAnswer(const QString &total, const QList<AnswerVideo> &videos);

// Videos numbered from `first`, `count` of them, ids "vid" + number, thumbnails under thumbBase.
QList<AnswerVideo> numberedVideos(int first, int count, const QString &thumbBase);
